/*
 * Turns the statistics of a document into an index page and a general page on disk, then navigates
 * the view to the index. The functions of orv::estadistica only assemble strings; EscribirPagina
 * is the one place here that converts them and writes files. A change of the document enters at
 * OnUpdate, runs HacerInforme and reads the results anew. The list of page suffixes survives from
 * one build to the next and grows as pages are announced to HacerHojaIndice.
 */
#include "systemsengine/estadisticaview.h"

#include "base/codepage.h"
#include "base/fsys.h"
#include "base/paths.h"
#include "base/textohtml.h"
#include "systemsengine/estadisticadoc.h"

#include <algorithm>

namespace orv::estadistica {
namespace {

std::string Html(const CString& texto) { return orv::EscaparHtml(texto.View()); }

}  // namespace

const char* HojaEstilo() {
  return "body { background-color: #ffffff; }\n"
         ".Titulo { font-family: Arial, sans-serif; font-size: 14pt; font-weight: bold; color: #003366; }\n"
         ".Indice { font-family: Arial, sans-serif; font-size: 10pt; }\n"
         ".Cabecera { font-family: Arial, sans-serif; font-size: 10pt; font-weight: bold; color: #ffffff; "
         "background-color: #336699; }\n"
         ".Cuerpo0 { font-family: Arial, sans-serif; font-size: 10pt; background-color: #eef3f8; }\n"
         ".CuerpoPar { font-family: Arial, sans-serif; font-size: 10pt; background-color: #ffffff; }\n"
         ".Cuerpo1 { text-align: right; }\n";
}

std::string CabeceraPagina(const CString& titulo) {
  return "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><TITLE>" +
         Html(titulo) + "</TITLE><style>\n" + HojaEstilo() + "</style></HEAD><BODY>\n";
}

std::string LineaTitulo(const CString& encabezado, const CString& nombre) {
  return "<center class=Titulo><br>" + Html(encabezado) + ": " + Html(nombre) + "<br><br></center>\n";
}

// An empty list with bHayResultados TRUE still gives the table, with its heading row alone; only
// the flag brings the notice. Row classes alternate from Cuerpo0, so three values are drawn
// Cuerpo0, CuerpoPar, Cuerpo0.
std::string TablaResultados(const std::vector<tagVALOR_ESTADISTICA>& valores, BOOL bHayResultados) {
  if (!bHayResultados) return "<center class=Indice>No hay estadísticas que mostrar.</center>\n";
  std::string s = "<center><table width=70% cellpadding=2 cellspacing=0><tr class=Cabecera>\n"
                  "<td> Concepto </td><td class=Cuerpo1> Valor </td></tr>\n";
  bool par = false;
  for (const tagVALOR_ESTADISTICA& v : valores) {
    s += par ? "<tr class=CuerpoPar>" : "<tr class=Cuerpo0>";
    s += "<td> " + Html(v.nombre) + " </td><td class=Cuerpo1> " + Html(v.valor) + " </td></tr>\n";
    par = !par;
  }
  s += "</table></center>\n";
  return s;
}

std::string Pagina(const CString& titulo, const std::string& lineaTitulo, const std::string& cuerpo) {
  return CabeceraPagina(titulo) + lineaTitulo + cuerpo + "</BODY></HTML>\n";
}

// A suffix without a leading "_" is its own caption: "_Meses" and "Meses" both read "Meses".
CString NombrePagina(const CString& sufijo) {
  if (sufijo == "_Gral") return "General";
  return sufijo.Left(1) == "_" ? sufijo.Mid(1) : sufijo;
}

// Only the file name of the base goes into a link, so index and pages must lie in one folder: base
// "Temp/Alfa" with "_Gral" links to "Alfa_Gral.htm".
std::string EnlacesIndice(const CString& base, const std::vector<CString>& sufijos) {
  const CString nombre(orv::FileName(base.View()));
  std::string s = "<center class=Indice>";
  bool primero = true;
  for (const CString& sufijo : sufijos) {
    if (!primero) s += " | ";
    s += "<a href=\"" + Html(nombre + sufijo + ".htm") + "\">" + Html(NombrePagina(sufijo)) + "</a>";
    primero = false;
  }
  s += "</center><br>\n";
  return s;
}

}  // namespace orv::estadistica

namespace {

constexpr const char* kTituloInforme = "Estadística";
constexpr const char* kEncabezado = "Estadística del sistema";

// Writes a page in Windows-1252 (its folder made when missing).
BOOL EscribirPagina(const CString& ruta, const std::string& texto) {
  const std::string carpeta = orv::FolderPart(ruta.View());
  if (!carpeta.empty() && !orv::PathExists(carpeta) && !orv::CreateDirectoryTree(carpeta)) return FALSE;
  // The conversion has to agree with the charset that CabeceraPagina declares, or accented letters
  // would show wrong.
  return orv::AtomicWriteFile(ruta.View(), orv::Utf8ToCp1252(texto)) ? TRUE : FALSE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CEstadisticaView, CHtmlView)

CEstadisticaView::CEstadisticaView() = default;
CEstadisticaView::~CEstadisticaView() = default;

CEstadisticaDoc* CEstadisticaView::GetDocumentoEstadistica() const {
  return dynamic_cast<CEstadisticaDoc*>(GetDocument());
}

CString CEstadisticaView::GetBaseInforme() const {
  if (!m_strBaseInforme.IsEmpty()) return m_strBaseInforme;
  const CEstadisticaDoc* doc = GetDocumentoEstadistica();
  return doc ? doc->GetNombreInforme() : CString();
}

// Files first, navigation second: the other way round the view would load the previous report or
// no file at all. An empty base path leaves nothing to name the files after.
void CEstadisticaView::HacerInforme() {
  if (GetBaseInforme().IsEmpty()) return;
  OnAnalisisGeneral();
  OnMostrarInforme();
}

// A repeated suffix keeps its first place in the list, so a rebuild does not double its link. A
// null or empty suffix rewrites the index without adding a link. The suffix is listed before its
// page is written, and stays listed even if that writing fails.
BOOL CEstadisticaView::HacerHojaIndice(const char* sufijo) {
  const CString base = GetBaseInforme();
  if (base.IsEmpty()) return FALSE;
  const CString nuevo(sufijo ? sufijo : "");
  if (!nuevo.IsEmpty() && std::find(m_Paginas.begin(), m_Paginas.end(), nuevo) == m_Paginas.end())
    m_Paginas.push_back(nuevo);
  std::string titulo;
  OnTitulo(titulo);
  const std::string cuerpo = orv::estadistica::EnlacesIndice(base, m_Paginas) + ContenidoIndice();
  return EscribirPagina(base + ".htm", orv::estadistica::Pagina(kTituloInforme, titulo, cuerpo));
}

std::string CEstadisticaView::ContenidoIndice() {
  const CEstadisticaDoc* doc = GetDocumentoEstadistica();
  if (!doc) return {};
  return orv::estadistica::TablaResultados(doc->GetResultados(), doc->HayResultados());
}

void CEstadisticaView::OnAnalisisGeneral() {
  HacerHojaIndice("_Gral");
  const CEstadisticaDoc* doc = GetDocumentoEstadistica();
  if (!doc) return;
  std::string titulo;
  OnTitulo(titulo);
  const std::string cuerpo = orv::estadistica::TablaResultados(doc->GetResultados(), doc->HayResultados());
  EscribirPagina(GetBaseInforme() + "_Gral.htm", orv::estadistica::Pagina(kTituloInforme, titulo, cuerpo));
}

// Appends to pagina rather than replacing it, so callers pass a string that is still empty.
void CEstadisticaView::OnTitulo(std::string& pagina) {
  const CEstadisticaDoc* doc = GetDocumentoEstadistica();
  pagina += orv::estadistica::LineaTitulo(kEncabezado, doc ? doc->GetInfo() : CString());
}

void CEstadisticaView::OnMostrarInforme() { Navigate2(GetBaseInforme() + ".htm"); }

// Before the window exists there is nothing to navigate, so an update that comes then is dropped
// whole, files included.
void CEstadisticaView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) {
  if (GetSafeHwnd()) HacerInforme();
}

void CEstadisticaView::OnInitialUpdate() { CHtmlView::OnInitialUpdate(); }
