#include "automation/com/apartment.h"

#include <windows.h>
#include <objbase.h>

#include "automation/com/com_error.h"

namespace automation::com {

Apartment::Apartment() {
    // S_FALSE: already initialised this way on this thread; it still counts
    // and needs its CoUninitialize.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr)) {
        const Error reason = ErrorFromHResult(hr, {});
        throw Error(ErrorCode::Failed, std::string("COM を初期化できませんでした: ") + reason.what());
    }
}

Apartment::~Apartment() { CoUninitialize(); }

}  // namespace automation::com
