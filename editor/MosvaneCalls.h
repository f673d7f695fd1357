#pragma once
// The two calls the editor library exports, with C++ linkage: the exported
// C functions forward here. Both return 3 for a null request and -1 when
// the process has no QApplication (no window can be made).

#include "editor/EditorRequest.h"

#include <string>

class QWidget;

/// Runs the editor on the request; on OK the edited layout's path goes into
/// `ResultPath` (left empty when it does not fit). Returns 1 OK, 2 Cancel.
int RunEditorRequest(EditorRequest* request, QWidget* parent);

/// Writes the result of an editor run into the caller's record: on OK
/// the layout path, or an empty `ResultPath` when it does not fit.
void WriteBackEditorResult(EditorRequest& request, int result, const std::string& layoutPath);

/// Runs the format specifier sheet of the request's kind; kinds 7 and 9
/// exchange their data with the record on OK. A kind outside 0 to 10 shows
/// nothing and returns -1.
int RunFormatSpecifierRequest(FormatSpecifierRequest* request);

/// The value of a decimal text as the C library reads one (leading blanks,
/// optional sign, digits; 0 without digits), held within 32 bits.
int ParseEventMask(const char* text);
