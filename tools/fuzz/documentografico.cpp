// A chart file as a whole: its "Version" record and its document archive ("MGDFile": the sheets'
// records, each engine's record and data, the document record), taken from the fuzzer's bytes as
// the two streams of a compound file (the first two bytes, little-endian, are the length of the
// "Version" stream; it takes what follows up to that length and "MGDFile" the rest), opened as a
// chart document opens its storage and read by orv::LeerVersionDocumento and
// orv::LeerArchivoGrafico into sheets whose engines are charts on a data-source manager (at most
// eight sheets; a ninth cannot be had, as when a page cannot be added).
//
// The version record keeps every byte past a short stream and ends each text within its field. An
// archive read without damage is written again (orv::EscribirArchivoGrafico), and those bytes read
// without damage into new sheets with the same titles, engine records and objects.
#include "documento.h"

#include "charts/versiondocumento.h"
#include "storage/olestreamfile.h"
#include "storage/storage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using orv::fuzz::Documento;

template <class I>
struct Held {
  I* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
};

void Escribir(IStorage* raiz, const char* nombre, std::string_view bytes) {
  Held<IStream> s;
  if (FAILED(raiz->CreateStream(nombre, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s.p)))
    orv::fuzz::Fail("cannot make a stream of the chart file");
  ULONG escritos = 0;
  if (FAILED(s.p->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &escritos)) || escritos != bytes.size())
    orv::fuzz::Fail("cannot write a stream of the chart file");
}

orv::tagLECTURA_GRAFICO Leer(CFile& archivo, Documento& documento) {
  CArchive ar(&archivo, CArchive::load);
  return orv::LeerArchivoGrafico(ar, documento);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::Grafico::Preparar();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t largo = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
  const std::string_view version = orv::fuzz::Text(data + 2, largo);
  const std::string_view archivo = orv::fuzz::Text(data + 2 + largo, size - 2 - largo);

  const std::string ruta = orv::fuzz::Scratch() + "grafico.cgd";
  {
    Held<IStorage> raiz;
    if (FAILED(StgCreateDocfile(ruta.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &raiz.p)))
      orv::fuzz::Fail("cannot make the chart file");
    Escribir(raiz.p, orv::kStreamVersion, version);
    Escribir(raiz.p, orv::kStreamArchivoGrafico, archivo);
  }

  Held<IStorage> raiz;
  if (FAILED(StgOpenStorage(ruta.c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                            &raiz.p)))
    orv::fuzz::Fail("the chart file does not open again");

  tagVERSION_DOCUMENTO registro;
  const tagVERSION_DOCUMENTO antes = registro;
  orv::fuzz::Check(SUCCEEDED(orv::LeerVersionDocumento(raiz.p, registro)), "the version stream cannot be read");
  const auto* leido = reinterpret_cast<const char*>(&registro);
  const auto* previo = reinterpret_cast<const char*>(&antes);
  const std::size_t tomados = std::min(version.size(), sizeof registro);
  orv::fuzz::Check(std::memcmp(leido + tomados, previo + tomados, sizeof registro - tomados) == 0,
                   "a short version stream changed the record past its end");
  for (const char* texto : {registro.Nombre, registro.Fabricante, registro.Descripcion, registro.Idioma})
    orv::fuzz::Check(std::memchr(texto, 0, 260) != nullptr, "a text of the version record runs past its field");

  COleStreamFile flujo;
  CFileException error;
  if (!flujo.OpenStream(raiz.p, orv::kStreamArchivoGrafico, CFile::modeRead | CFile::shareExclusive, &error))
    orv::fuzz::Fail("the document archive does not open");
  Documento documento;
  if (Leer(flujo, documento).bDanado) return 0;

  for (auto& h : documento.hojas) h->motor.grafico.Pintar();
  const std::string escrito = documento.Escrito();
  CMemFile memoria(reinterpret_cast<BYTE*>(const_cast<char*>(escrito.data())), static_cast<UINT>(escrito.size()));
  Documento otro;
  const orv::tagLECTURA_GRAFICO lectura = Leer(memoria, otro);
  orv::fuzz::Check(!lectura.bDanado, "the archive a chart writes reads as damaged");
  orv::fuzz::Check(lectura.nHojas == static_cast<int>(documento.hojas.size()),
                   "the archive a chart writes reads another number of sheets");
  orv::fuzz::Check(otro.Resumen() == documento.Resumen(), "the archive a chart writes reads into other sheets");
  return 0;
}
