#pragma once
// A page of Tarnik's wizard: the handlers the sheet calls as the user
// moves between pages.
#include <QWidget>

class CTarnikSheet;

class CWizardPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStay = -1;
  static constexpr QSize kDesignedSize{528, 424};

  CWizardPage(CTarnikSheet& sheet, int index);
  int Index() const { return m_index; }
  CTarnikSheet& Sheet() const { return m_sheet; }

  virtual void OnSetActive() {}
  // False keeps the page.
  virtual bool OnKillActive() { return true; }
  // The page to move to, or kStay.
  virtual int OnWizardNext() { return kStay; }
  virtual int OnWizardBack() { return kStay; }
  // False keeps the wizard open.
  virtual bool OnWizardFinish() { return true; }
  virtual void OnCancel() {}
  // Timer 100: the layout folder changed.
  virtual void OnTimer(int id) { (void)id; }

 private:
  CTarnikSheet& m_sheet;
  int m_index;
};
