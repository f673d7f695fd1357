/*
 * Builds the settings dialog in code, fills its controls from a copy of the settings and reads
 * them back on request. The copy passes through the constructor into the controls, and Values()
 * collects it again for the caller and for the two buttons that speak a text. Nothing is written
 * to the caller's settings from here: the caller has to look at the dialog's result and fetch the
 * values itself. One check box governs whether the texts and their buttons can be used.
 */
#include "programs/export/wizard/gui/CDiaSettings.h"
#include "ui/DialogControlHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "programs/export/engine/CSpeech.h"

using Kve::Wizard::CSettingsValues;

CDiaSettings::CDiaSettings(CSettingsValues values, CSpeech& speech, QWidget* parent)
    : QDialog(parent), m_values(std::move(values)), m_speech(speech) {
  setWindowTitle("Settings");
  // The controls get a parent on creation and Qt deletes them with the dialog, so the member
  // pointers need no cleanup.
  auto* layout = new QVBoxLayout(this);
  auto* data = new QGroupBox(this);
  auto* dataLayout = new QVBoxLayout(data);
  m_runIn = new QCheckBox("&Include Run-in data during export", data);
  m_ywd = new QCheckBox("&Support YWD", data);
  dataLayout->addWidget(m_runIn);
  dataLayout->addWidget(m_ywd);
  layout->addWidget(data);

  auto* time = new QGroupBox(this);
  auto* timeLayout = new QGridLayout(time);
  m_resolution = new QComboBox(time);
  // Each entry carries its number as item data, which is what Values() reads back; here the number
  // also equals the index.
  for (int i = 0; i < 4; ++i) m_resolution->addItem(QString::number(i), i);
  auto* resolutionLabel = new QLabel("&Time Resolution:", time);
  // Alt+T goes to the list (and the "&" marks the key, not a character).
  resolutionLabel->setBuddy(m_resolution);
  timeLayout->addWidget(resolutionLabel, 0, 0);
  timeLayout->addWidget(m_resolution, 0, 1);
  timeLayout->addWidget(new QLabel("(only for display purposes)", time), 1, 0, 1, 2);
  layout->addWidget(time);

  auto* finish = new QGroupBox(this);
  auto* finishLayout = new QGridLayout(finish);
  m_repeat = new QCheckBox("&Repeat export wizard again after finish", finish);
  m_inform = new QCheckBox("Inform &user when finished:", finish);
  m_successCaption = new QLabel("Text after successful export:", finish);
  m_success = new QLineEdit(finish);
  m_speakSuccess = new QPushButton(">>", finish);
  m_cancelCaption = new QLabel("Text after cancelling export:", finish);
  m_cancel = new QLineEdit(finish);
  m_speakCancel = new QPushButton(">>", finish);
  finishLayout->addWidget(m_repeat, 0, 0, 1, 2);
  finishLayout->addWidget(m_inform, 1, 0, 1, 2);
  finishLayout->addWidget(m_successCaption, 2, 0, 1, 2);
  finishLayout->addWidget(m_success, 3, 0);
  finishLayout->addWidget(m_speakSuccess, 3, 1);
  finishLayout->addWidget(m_cancelCaption, 4, 0, 1, 2);
  finishLayout->addWidget(m_cancel, 5, 0);
  finishLayout->addWidget(m_speakCancel, 5, 1);
  layout->addWidget(finish);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The object names are the lookup key for Control(), so a control missing from this table cannot
  // be found by its id.
  const std::pair<QWidget*, int> ids[] = {{m_repeat, 1050}, {m_inform, 1051}, {m_success, 1052}, {m_cancel, 1053},
                                          {m_successCaption, 1054}, {m_cancelCaption, 1055}, {m_speakSuccess, 1056},
                                          {m_speakCancel, 1057}, {m_resolution, 1058}, {m_runIn, 1059}, {m_ywd, 1060}};
  for (const auto& [widget, id] : ids) widget->setObjectName(QString::number(id));

  // A stored resolution outside 0 to 3 selects entry 0: both -1 and 7 show as 0, and Values() then
  // returns 0 even if the user touched nothing.
  m_resolution->setCurrentIndex(m_values.timeResolution >= 0 && m_values.timeResolution < 4 ? m_values.timeResolution : 0);
  m_repeat->setChecked(m_values.repeatWizard);
  m_ywd->setChecked(m_values.pointDataSupport);
  m_inform->setChecked(m_values.informUser);
  SetFieldText(m_success, QString::fromStdString(m_values.textAfterSuccess));
  SetFieldText(m_cancel, QString::fromStdString(m_values.textAfterCancel));
  for (QLineEdit* field : {m_success, m_cancel}) FitFieldToText(field, 480);
  m_runIn->setChecked(m_values.includeRunIn);
  connect(m_inform, &QCheckBox::toggled, this, [this] { ApplyInformUser(); });
  connect(m_speakSuccess, &QPushButton::clicked, this, [this] { Speak(true); });
  connect(m_speakCancel, &QPushButton::clicked, this, [this] { Speak(false); });
  // Needed once by hand: the box was set before its signal was connected, and an unchanged state
  // would send no signal anyway.
  ApplyInformUser();
}

// The search goes through nested children, so controls inside the group boxes are found too. An id
// without a control gives null.
QWidget* CDiaSettings::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

// Overwrites the stored copy field by field, so a setting that has no control here keeps the value
// the constructor received. It reads the controls whether or not the dialog was accepted.
CSettingsValues CDiaSettings::Values() {
  m_values.timeResolution = m_resolution->currentData().toInt();
  m_values.repeatWizard = m_repeat->isChecked();
  m_values.pointDataSupport = m_ywd->isChecked();
  m_values.informUser = m_inform->isChecked();
  m_values.textAfterSuccess = m_success->text().toStdString();
  m_values.textAfterCancel = m_cancel->text().toStdString();
  m_values.includeRunIn = m_runIn->isChecked();
  return m_values;
}

// Disabling leaves the texts in the fields, so Values() still returns them and they are back in
// use when the box is checked again.
void CDiaSettings::ApplyInformUser() {
  const bool on = m_inform->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{m_success, m_cancel, m_successCaption, m_cancelCaption,
                                                    m_speakSuccess, m_speakCancel})
    w->setEnabled(on);
}

void CDiaSettings::Speak(bool success) {
  // Goes through Values() so that the text as typed so far is spoken, before any OK. This updates
  // the dialog's own copy, which a later Cancel does not roll back.
  const CSettingsValues values = Values();
  const std::string& text = success ? values.textAfterSuccess : values.textAfterCancel;
  m_speech.Speak(text.c_str(), CSpeech::SpeakAsync);
}
