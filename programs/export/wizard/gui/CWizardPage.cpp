#include "programs/export/wizard/gui/CWizardPage.h"

CWizardPage::CWizardPage(CTarnikSheet& sheet, int index) : m_sheet(sheet), m_index(index) {
  // Every page is designed at 264 x 212 dialog units (2 pixels each): the
  // sheet opens at that size and never gets smaller.
  setMinimumSize(kDesignedSize);
}
