#pragma once
// GUID texts: the key of rows without a natural key.

#include <QString>

// A new random GUID in registry form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case,
// 38 characters; the empty text if the system cannot make one.
QString GetGUID();
