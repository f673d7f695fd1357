/*
 * By default a sheet runs through its own exec(), whose result is returned; a host may override
 * this.
 */
#include "editor/IEditorPageHost.h"

#include "editor/CSheetFormatSpecifier.h"

int IEditorPageHost::RunSheet(CSheetFormatSpecifier& sheet)
{
    return sheet.exec();
}
