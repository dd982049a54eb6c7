#include <windows.h>
// After windows.h, which they build on; FOLDERID_RoamingAppData comes with shlobj.h.
#include <shlobj.h>

#include <memory>

#include "speech/ClipFolder.h"

namespace brimbel {
namespace {

struct TaskMemFree {
  void operator()(wchar_t* memory) const { ::CoTaskMemFree(memory); }
};

}  // namespace

std::optional<std::filesystem::path> OwnClipFolder() {
  wchar_t* found = nullptr;
  // The call hands back memory to free even when it fails.
  const HRESULT result =
      ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &found);
  const std::unique_ptr<wchar_t, TaskMemFree> appData(found);
  if (FAILED(result) || appData == nullptr) return std::nullopt;
  return std::filesystem::path(appData.get()) / L"Brimbel" / L"my-clips";
}

}  // namespace brimbel
