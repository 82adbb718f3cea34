#pragma once

#include <QString>

// The file name pattern after Browse...: `chosen` as the save dialog gave
// it, with the plate's number field of `typed` ("{n}" when it had none, or
// did not read) put before the extension when the dialog's name has lost
// it. A chosen name that holds a number field is kept as it is.
QString WithNumberField(const QString& chosen, const QString& typed);
