// Compound files as the workspace tests look at them: one reference held, streams written and
// read whole, the elements of a file listed, and another workspace's file to be left alone.
#pragma once

#include "base/archive.h"
#include "base/cstring.h"
#include "chartbase/registrosgrafico.h"
#include "chartbase/wksmanagerabstract.h"
#include "charts/multigraphdoc.h"
#include "storage/storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::test::compuesto {

constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kLeer = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Owns one reference of a storage element.
template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  void Reset() {
    if (p) p->Release();
    p = nullptr;
  }
  T** operator&() {
    Reset();
    return &p;
  }
  T* operator->() const { return p; }
};

inline void EscribirStream(IStorage* stg, const char* nombre, const std::string& bytes) {
  Ref<IStream> s;
  ASSERT_EQ(stg->CreateStream(nombre, STGM_CREATE | kRW, 0, 0, &s), S_OK) << nombre;
  ASSERT_EQ(s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
}

inline std::string LeerStream(IStorage* stg, const char* nombre) {
  Ref<IStream> s;
  if (stg->OpenStream(nombre, nullptr, kLeer, 0, &s) != S_OK) return "<sin " + std::string(nombre) + ">";
  std::string bytes(1 << 16, '\0');
  ULONG leidos = 0;
  s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &leidos);
  bytes.resize(leidos);
  return bytes;
}

// "name:type:size" of the elements of a storage, in directory order, and of its sub-storages'
// elements below them ("Graphics/Grafico.cgd:1:0").
inline void Listar(IStorage* stg, const std::string& prefijo, std::vector<std::string>& out) {
  Ref<IEnumSTATSTG> e;
  ASSERT_EQ(stg->EnumElements(0, nullptr, 0, &e), S_OK);
  STATSTG st;
  while (e->Next(1, &st, nullptr) == S_OK) {
    out.push_back(prefijo + st.pwcsName + ":" + std::to_string(st.type) + ":" + std::to_string(st.cbSize.QuadPart));
    if (st.type == STGTY_STORAGE) {
      Ref<IStorage> sub;
      ASSERT_EQ(stg->OpenStorage(st.pwcsName.c_str(), nullptr, kLeer, nullptr, 0, &sub), S_OK);
      Listar(sub.p, prefijo + st.pwcsName + "/", out);
    }
  }
}

inline std::vector<std::string> Contenido(const std::string& archivo) {
  std::vector<std::string> out;
  Ref<IStorage> raiz;
  const HRESULT hr = StgOpenStorage(archivo.c_str(), nullptr, kLeer, nullptr, 0, &raiz);
  if (hr != S_OK) return {"<no se abre: " + std::to_string(static_cast<unsigned>(hr)) + ">"};
  Listar(raiz.p, "", out);
  return out;
}

// A chart object's data: one text, as a chart object stores itself in its stream of "Files".
class ObjetoTexto : public CObject {
public:
  CString texto;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << texto;
    else
      ar >> texto;
  }
};

// Stores a text object in a new stream of the chart's "Files": the stream's name, empty on failure.
inline CString GuardarTextoObjeto(CMultiGraphDoc& doc, const char* texto) {
  ObjetoTexto objeto;
  objeto.texto = texto;
  tagBLOQUE_OBJETO bloque;
  bloque.pObjeto = &objeto;
  bloque.bNuevoNombre = 1;
  return doc.GuardarObjeto(&bloque) ? bloque.strNombre : CString();
}

// The text object the chart reads from its stream `nombre`; "<no se lee>" when it cannot.
inline CString LeerTextoObjeto(CMultiGraphDoc& doc, const CString& nombre) {
  ObjetoTexto leido;
  tagBLOQUE_OBJETO lectura;
  lectura.pObjeto = &leido;
  lectura.strNombre = nombre;
  return doc.CargarObjeto(&lectura) ? leido.texto : CString("<no se lee>");
}

inline std::string Bytes(const tagVERSION_DOCUMENTO& v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }

// Another workspace's file, with a chart of its own.
inline void ArchivoAjeno(const std::string& archivo) {
  Ref<IStorage> raiz, graficos, grafico;
  ASSERT_EQ(StgCreateDocfile(archivo.c_str(), STGM_CREATE | kRW, 0, &raiz), S_OK);
  EscribirStream(raiz.p, "Version", std::string(1312, 'v'));
  EscribirStream(raiz.p, "WksFile", "\x03uno");
  ASSERT_EQ(raiz->CreateStorage("Graphics", kRW, 0, 0, &graficos), S_OK);
  ASSERT_EQ(graficos->CreateStorage("ViejoMG0.cgd", kRW, 0, 0, &grafico), S_OK);
  EscribirStream(grafico.p, "MGDFile", "antiguo");
}

inline const std::vector<std::string> kContenidoAjeno = {
    "Version:2:1312", "WksFile:2:4", "Graphics:1:0", "Graphics/ViejoMG0.cgd:1:0", "Graphics/ViejoMG0.cgd/MGDFile:2:7"};

}  // namespace orv::test::compuesto
