/*
 * Holds a system's text and closed trades as a document, computes the statistics from them, and
 * loads and saves them. The data come either from a live system through SetSistema or from a file
 * through Serialize, and both end in SetDatosSistema, which drops the old results. Inicializate
 * must follow to compute new ones and update the views; loading calls it itself, SetSistema leaves
 * it to the caller. While a file is opening, m_strAbriendo stands in for the path the document
 * does not have yet.
 */
#include "systemsengine/estadisticadoc.h"

#include "base/exceptions.h"
#include "base/sync.h"
#include "chartengine/admfuentesabstract.h"
#include "systemsengine/archivoestadistica.h"
#include "systemsengine/sistema.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "ui/docview/erroresapertura.h"
#include "utilkit/appdir.h"

#include <string>

namespace {

// A statistics file that does not read: the framework's message names the file, this the fault.
class CErrorArchivoEstadistica : public CArchiveException {
public:
  // Derives from CArchiveException so that the handlers for failed loading catch it. It is thrown
  // as a pointer made with new, in the MFC manner, and the catcher deletes it.
  explicit CErrorArchivoEstadistica(CString texto) : CArchiveException(badSchema), m_texto(std::move(texto)) {}
  BOOL GetErrorText(CString& text) const override {
    text = m_texto;
    return TRUE;
  }

private:
  CString m_texto;
};

bool Prohibido(unsigned char c) {
  return c < 32 || c == 127 || c == '/' || c == '\\' || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' ||
         c == '?' || c == '*';
}

}  // namespace

// Makes one usable file name from any text. A name left with only blanks becomes "Sistema".
CString NombreArchivoSistema(const CString& texto) {
  std::string s(texto.GetString());
  for (char& c : s)
    if (Prohibido(static_cast<unsigned char>(c))) c = '_';
  // Each replacement shortens the text by one, so the loop ends. "a...b" becomes "a_.b".
  for (std::size_t p = s.find(".."); p != std::string::npos; p = s.find("..", p)) s.replace(p, 2, "_");
  const std::size_t inicio = s.find_first_not_of(' ');
  if (inicio == std::string::npos) return CString("Sistema");
  s = s.substr(inicio, s.find_last_not_of(' ') - inicio + 1);
  // At most 100 characters, never cutting one in two.
  std::size_t bytes = 0;
  // Each turn takes a lead byte and its continuation bytes (10xxxxxx), so "ñ" counts once though
  // it has two bytes: a hundred of them keep all 200. The cut may leave a blank at the end, hence
  // the second trim.
  for (int n = 0; bytes < s.size() && n < 100; ++n) {
    ++bytes;
    while (bytes < s.size() && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) ++bytes;
  }
  s.resize(bytes);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.empty() ? CString("Sistema") : CString(s);
}

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CEstadisticaDoc, CDocument)

CEstadisticaDoc::CEstadisticaDoc() = default;
CEstadisticaDoc::~CEstadisticaDoc() = default;

// A source that is not a CSistema leaves the document as it was.
void CEstadisticaDoc::SetSistema(const tagFUENTE_DATOS& fuente) {
  auto* sistema = dynamic_cast<CSistema*>(fuente.Fuente);
  if (sistema == nullptr) return;
  std::vector<tagNEGOCIO> negocios;
  {
    // The chart's thread may be calculating: the trades are read under the system's lock.
    CSingleLock bloqueo(sistema->GetBloqueo(), TRUE);
    const CArray<tagNEGOCIO>& todos = sistema->GetArrayNegocios();
    const int cerrados = sistema->GetTotalNegociosCerrados();
    negocios.reserve(static_cast<std::size_t>(cerrados));
    // Both bounds are needed: the count of closed trades limits what is taken, and the array size
    // guards the index should the count be larger.
    for (int i = 0; i < cerrados && i < todos.GetSize(); ++i) {
      tagNEGOCIO n = todos[i];
      n.Fuente = nullptr;  // the window keeps no pointer into the chart
      negocios.push_back(n);
    }
  }
  SetDatosSistema(sistema->GetInfo(), negocios);
}

void CEstadisticaDoc::SetDatosSistema(const CString& info, const std::vector<tagNEGOCIO>& negocios) {
  m_strInfo = info;
  m_Negocios = negocios;
  // The old results belong to the former trades, so they go until Inicializate computes them
  // again.
  m_Resultados.clear();
  m_bResultados = FALSE;
}

void CEstadisticaDoc::Inicializate() {
  m_bResultados = CalcularResultados(m_Negocios, m_Resultados);
  UpdateAllViews(nullptr);
}

BOOL CEstadisticaDoc::OnOpenDocument(const char* lpszPathName) {
  // Set before the framework opens the file, because loading already updates the views, and
  // GetNombreInforme uses this path while GetPathName is empty. A size that cannot be had counts
  // as 1, which leaves that failure to the framework.
  m_strAbriendo = lpszPathName ? lpszPathName : "";
  // The framework takes an empty file for an empty document; a statistics file starts with its
  // heading line.
  if (!m_strAbriendo.IsEmpty() && orv::FileSize(m_strAbriendo.View()).value_or(1) == 0) {
    AfxMessageBox(orv::TextoErrorApertura(m_strAbriendo, orv::FalloApertura::Vacio), MB_OK | MB_ICONEXCLAMATION);
    m_strAbriendo.Empty();
    return FALSE;
  }
  const BOOL ok = CDocument::OnOpenDocument(lpszPathName);
  if (!ok) m_strAbriendo.Empty();
  return ok;
}

CString CEstadisticaDoc::GetNombreInforme() const {
  const CString ruta = GetPathName().IsEmpty() ? m_strAbriendo : GetPathName();
  if (!ruta.IsEmpty()) {
    const std::string_view v = ruta.View();
    const std::size_t punto = v.find_last_of('.');
    const std::size_t barra = v.find_last_of('/');
    // The dot must come after the last slash to start an extension: "/x/inf.stk" gives "/x/inf",
    // while "/x.y/inf" stays whole.
    if (punto != std::string_view::npos && (barra == std::string_view::npos || punto > barra))
      return CString(std::string(v.substr(0, punto)));
    return ruta;
  }
  return GetAppDirectory() + "Temp/" + NombreArchivoSistema(m_strInfo);
}

void CEstadisticaDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const std::string bytes = EscribirArchivoEstadistica(m_strInfo, m_Negocios);
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const UINT leidos = ar.Read(buffer, sizeof buffer);
    if (leidos == 0) break;
    bytes.append(buffer, leidos);
    // Checked after each block, so an oversized file is given up at most 64 KB past the limit
    // instead of being read whole.
    if (bytes.size() > kMaximoArchivoEstadistica)
      throw new CErrorArchivoEstadistica("El archivo es demasiado grande para ser un archivo de estadística.");
  }
  CString info, error;
  std::vector<tagNEGOCIO> negocios;
  // The bytes are read into local variables, so a damaged file throws before SetDatosSistema and
  // none of its contents reach the document.
  if (!LeerArchivoEstadistica(std::string_view(bytes), info, negocios, error))
    throw new CErrorArchivoEstadistica("El archivo de estadística está dañado: " + error);
  SetDatosSistema(info, negocios);
  Inicializate();
}

// m_strAbriendo is left alone: MFC calls this during OnOpenDocument, before Serialize, and the
// path is still needed then.
void CEstadisticaDoc::DeleteContents() {
  m_strInfo.Empty();
  m_Negocios.clear();
  m_Resultados.clear();
  m_bResultados = FALSE;
  CDocument::DeleteContents();
}

// ---- the frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CEstadisticaFrame, CMDIChildWnd)
