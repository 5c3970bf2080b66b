// "Vendors.txt" read from any bytes, as the workstation reads it (lines cut at their length limit,
// two fields split at ';' and trimmed, each cut to its width), and every vendor read looked up by
// its code and its name.
#include "fuzz.h"

#include "symbols/datavendor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::SilenceMessageBoxes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("Vendors.txt", orv::fuzz::Text(data, size));
  CAdmDataVendor vendors;
  orv::fuzz::Check(vendors.Load(CString(path.c_str())) == 1, "a readable vendor file was refused");
  for (int i = 0; i < vendors.GetSize() && i < 64; ++i) {
    const st_datavendor vendor = vendors.GetItem(i);
    vendors.GetItemPos(CString(vendor.Codigo));
    vendors.GetItemFromNombre(CString(vendor.Nombre));
  }
  return 0;
}
