// Small makers the charts tests share: a catalog parameter, a text variant, a symbol and the bars
// of a daily price file.
#pragma once

#include "base/datetime.h"
#include "base/fields.h"
#include "base/variant.h"
#include "storage/storage.h"
#include "yrbcore/parametros.h"
#include "yrbcore/simbolo.h"

#include <cstdio>
#include <optional>
#include <string>

namespace orv::test {

// The bytes of the stream `nombre` of a compound file (in its sub-storage `storage` when given);
// nothing when the file, the storage or the stream is not there.
inline std::optional<std::string> LeerStreamArchivo(const std::string& archivo, const char* nombre,
                                                    const char* storage = nullptr) {
  constexpr DWORD kLeer = STGM_READ | STGM_SHARE_EXCLUSIVE;
  IStorage* stg = nullptr;
  if (FAILED(StgOpenStorage(archivo.c_str(), nullptr, kLeer, nullptr, 0, &stg))) return std::nullopt;
  if (storage) {
    IStorage* sub = nullptr;
    const HRESULT hr = stg->OpenStorage(storage, nullptr, kLeer, nullptr, 0, &sub);
    stg->Release();
    if (FAILED(hr)) return std::nullopt;
    stg = sub;
  }
  IStream* s = nullptr;
  std::optional<std::string> bytes;
  if (SUCCEEDED(stg->OpenStream(nombre, nullptr, kLeer, 0, &s))) {
    bytes.emplace();
    char buf[4096];
    ULONG n = 0;
    while (SUCCEEDED(s->Read(buf, sizeof buf, &n)) && n > 0) bytes->append(buf, n);
    s->Release();
  }
  stg->Release();
  return bytes;
}

// A catalog parameter with its default (also its current and original value) and its limits.
inline tagPARAMETRO ParametroCatalogo(const char* nombre, BYTE des, BYTE tipo, double defecto, double inferior = 0,
                                      double superior = 0) {
  tagPARAMETRO p;
  p.SetNombre(nombre);
  p.DesFormal = des;
  p.Tipo = tipo;
  p.Actual = defecto;
  p.Predeterminado = defecto;
  p.Original = defecto;
  p.LimInferior = inferior;
  p.LimSuperior = superior;
  return p;
}

// A VT_BSTR variant of a UTF-8 text (the caller clears it).
inline VARIANT VarianteTexto(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = orv::BstrFromUtf8(s);
  return v;
}

// A share of market "0001" of the vendor "Orvantis" whose name is its code, with two decimals.
inline tagSIMBOLO SimboloPrueba(const char* codigo) {
  tagSIMBOLO simbolo{};
  orv::SetTextField(simbolo.Codigo, codigo);
  orv::SetTextField(simbolo.Mercado, "0001");
  orv::SetTextField(simbolo.DataVendor, "Orvantis");
  orv::SetTextField(simbolo.Nombre, codigo);
  simbolo.Tipo = 'V';
  simbolo.Decimales = 2;
  return simbolo;
}

// The text of a daily price file of n bars from 1 June 2023, every price raised by `mas`: whole
// prices that wave and climb slowly, the volume growing by one a bar.
inline std::string BarrasDiariasPrueba(int n, int mas) {
  std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  COleDateTime dia(2023, 6, 1, 0, 0, 0);
  for (int i = 0; i < n; ++i, dia += COleDateTimeSpan(1, 0, 0, 0)) {
    char linea[96];
    const double c = 20 + 5 * ((i * 7) % 11) / 10.0 + i / 12.0 + mas;
    std::snprintf(linea, sizeof linea, "%04d%02d%02d,,%d,%d,%d,%d,%d,0\n", dia.GetYear(), dia.GetMonth(), dia.GetDay(),
                  static_cast<int>(c), static_cast<int>(c + 2), static_cast<int>(c - 2),
                  static_cast<int>(c) + (i % 3) - 1, 1000 + i);
    fd += linea;
  }
  return fd;
}

}  // namespace orv::test
