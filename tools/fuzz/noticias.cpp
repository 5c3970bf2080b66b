// The news window's archive read from any bytes: by the document's Serialize over a memory file
// into a document that holds filters and companies already, and as the window opens a news file
// (CDocumentoNoticias::OnOpenDocument on a scratch file) into a new document. A refused archive
// leaves the document as it was and fails the open; a read one is written back into bytes that
// another document reads into the same bytes, and the open takes exactly the archives the document
// reads (an empty file opens as a new document).
#include "qt.h"

#include "newsroom/documentonoticias.h"
#include "profile/profile.h"

#include <stdlib.h>

namespace {

// A document as the user left it: a type filter, a region and a company of the filter dialog.
void Preparar(CDocumentoNoticias& doc) {
  doc.m_strFiltroTipo = "ECO";
  doc.m_strFiltroRegion = "Almería";
  doc.m_aCodigosEmpresas.Add("010001BBVA");
  doc.m_aNombresEmpresas.Add("BBVA");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The application directory of the run's own: the open reads the agencies file from it.
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (orv::fuzz::Scratch() + "config").c_str(), 1);
  orv::fuzz::StartQt();
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orv::fuzz::Text(data, size);
  {
    CDocumentoNoticias doc;
    Preparar(doc);
    orv::fuzz::CheckArchiveReader(doc, bytes);
  }

  CDocumentoNoticias leido;
  const bool lee = orv::fuzz::LoadFrom(leido, bytes);
  CDocumentoNoticias nuevo;
  const std::string vacio = orv::fuzz::Stored(nuevo);

  CDocumentoNoticias abierto;
  abierto.m_bAutoDelete = FALSE;
  const std::string ruta = orv::fuzz::WriteScratch("noticias.not", bytes);
  const bool abre = abierto.OnOpenDocument(ruta.c_str()) != FALSE;
  orv::fuzz::Check(abre == (bytes.empty() || lee), "the open and the archive disagree on a file");
  if (!abre) {
    orv::fuzz::Check(orv::fuzz::Stored(abierto) == vacio, "a file that failed to open changed the document");
    orv::fuzz::Check(abierto.GetAgencias().GetSize() == 0, "a file that failed to open set the document up");
  } else {
    orv::fuzz::Check(orv::fuzz::Stored(abierto) == (bytes.empty() ? vacio : orv::fuzz::Stored(leido)),
                     "the open holds another document than the archive read");
    orv::fuzz::Check(abierto.GetAgencias().GetSize() > 0, "an opened document has no agency");
  }
  return 0;
}
