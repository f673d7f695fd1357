#include "programs/export/wizard/gui/CWizardPage.h"

CWizardPage::CWizardPage(CTarnikSheet& sheet, int index) : m_sheet(sheet), m_index(index) {}
