#pragma once
// Our automation values to and from COM VARIANTs.
#include <windows.h>
#include <oleauto.h>

#include "automation/variant.h"

namespace automation::com {

// Fills `out`, which must be VT_EMPTY (VariantInit), with a value the VARIANT
// owns. An object that is not a COM object cannot be passed to a COM server:
// TypeMismatch.
void ToComVariant(const Variant& value, VARIANT& out);

// References are followed; integers of every size come back as 32-bit values
// when they fit, single precision as double. Other types (arrays, dates,
// currency, ...) raise TypeMismatch.
Variant FromComVariant(const VARIANT& in);

}  // namespace automation::com
