#pragma once
// The settings dialog of the export program.
#include <QDialog>

#include "programs/export/wizard/model/CSettingsValues.h"

class CSpeech;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDiaSettings : public QDialog {
  Q_OBJECT

 public:
  CDiaSettings(Kve::Wizard::CSettingsValues values, CSpeech& speech, QWidget* parent = nullptr);

  // The controls' values (as after OK).
  Kve::Wizard::CSettingsValues Values();
  // Control by dialog id (1050 .. 1060).
  QWidget* Control(int id) const;
  // Enables the two texts, their captions and ">>" by check box 1051.
  void ApplyInformUser();

 private:
  void Speak(bool success);

  Kve::Wizard::CSettingsValues m_values;
  CSpeech& m_speech;
  QComboBox* m_resolution;
  QCheckBox *m_runIn, *m_ywd, *m_repeat, *m_inform;
  QLabel *m_successCaption, *m_cancelCaption;
  QLineEdit *m_success, *m_cancel;
  QPushButton *m_speakSuccess, *m_speakCancel;
};
