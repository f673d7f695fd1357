#pragma once
// The number of files a program may hold open. A run that writes an output
// per minute of a long survey holds a thousand and more at once; the usual
// soft limit (1024) is the user's to raise, up to the hard limit.

namespace Kve::Platform
{

/// Raises the soft limit of open descriptors to the hard limit (where the
/// hard limit is unlimited, to the kernel's most). Called at a program's
/// start; a limit that cannot be raised stays as it is.
void RaiseOpenFileLimit();

} // namespace Kve::Platform
