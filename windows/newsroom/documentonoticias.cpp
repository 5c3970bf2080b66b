/*
 * Receives news records as text, filters them and places each in the tab of its agency, and keeps
 * the filters and window layout in an archive. Opening a document ends in Inicializar, which loads
 * the agencies, builds one tab for each, applies the stored layout, registers the agencies and
 * starts the queries. Records then come in through RecibirNoticias or NewNoticia, which drop
 * repeated ids and filtered items before the list sees them. The index from news id to agency is
 * shared state: NewNoticia fills it, and ShowNoticia needs it to find the tab whose HTML pane
 * shows the story.
 */
#include "newsroom/documentonoticias.h"

#include "base/archive.h"
#include "base/codepage.h"
#include "base/paths.h"
#include "newsroom/childframenoticias.h"
#include "newsroom/contenedorpestanas.h"
#include "newsroom/dlgfiltrosnoticias.h"
#include "newsroom/enlacenoticias.h"
#include "newsroom/gridnoticias.h"
#include "newsroom/recursosnoticias.h"
#include "newsroom/viewnoticias.h"
#include "newsroom/vistacontenedor.h"
#include "profile/profile.h"
#include "ui/core/wnd.h"
#include "ui/docview/frame.h"
#include "utilkit/appdir.h"
#include "utilkit/errorlog.h"
#include "utilkit/timetext.h"
#include "yrbcore/registros.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

IMPLEMENT_DYNCREATE(CDocumentoNoticias, CDocument)

namespace {

// The filter value that lets everything through for type, language and priority. The region filter
// does not use it: there an empty text means no filter.
constexpr const char* kTodos = "TODOS";
constexpr const char* kSeccionNoticias = "Noticias";
constexpr const char* kClaveServidorWeb = "ServidorWeb";
constexpr const char* kRutaNoticia = "/web/asp/ConsultaNoticia.asp?Id=";
// The fields of a news record before its headline, each followed by one separator.
constexpr int kCamposConSeparador = 10;
// Of a refused record, the error log shows at most this many bytes.
constexpr std::size_t kMaxRegistroEnLog = 120;

// A filter value as a query field: "TODOS" travels as "*".
CString CampoConsulta(const CString& filtro) { return filtro == kTodos ? CString("*") : filtro; }

// Whether a text is a positive decimal number that fits an int; its value in `valor`.
bool EnteroPositivo(const CString& texto, int& valor) {
  std::string_view t = texto.View();
  // Ten characters are enough for INT_MAX (2147483647) and keep the sum far from overflowing a
  // long long. Leading zeros count towards the ten: "0000000012" gives 12, but one more zero in
  // front is refused.
  if (t.empty() || t.size() > 10) return false;
  long long v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // Zero is refused as well as values such as 2147483648, which has ten digits but does not fit an
  // int. `valor` is written only on success.
  if (v <= 0 || v > INT_MAX) return false;
  valor = static_cast<int>(v);
  return true;
}

// A record as the error log shows it: separators as '|', cut when long.
CString RegistroParaLog(const CString& registro) {
  std::string t(registro.View().substr(0, kMaxRegistroEnLog));
  for (char& c : t)
    if (c == SEPARADOR_NOTICIA) c = '|';
  if (registro.GetLength() > static_cast<int>(kMaxRegistroEnLog)) t += "...";
  return CString(t);
}

// The text of a file as UTF-8: the file's bytes when they are valid UTF-8 (a leading byte-order
// mark dropped), else read as Windows-1252.
std::string TextoUtf8(std::string bytes) {
  // One invalid sequence decides for the whole file: a lone byte E9, "é" in Windows-1252, makes
  // every byte be read as Windows-1252. Plain ASCII gives the same text either way.
  const char* p = bytes.data();
  const char* fin = p + bytes.size();
  bool valido = true;
  while (p < fin) {
    if (orv::DecodeUtf8(p, fin) == orv::kInvalidUtf8) {
      valido = false;
      break;
    }
  }
  if (!valido) return orv::Cp1252ToUtf8(bytes);
  // Left in place, the mark would become part of the first agency's code, and no record's code
  // would match it.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  return bytes;
}

// Reads an archive count of layout values or companies and checks it against its limit and the
// bytes left (each value takes at least `bytesPorValor`).
DWORD_PTR LeerCuenta(CArchive& ar, DWORD_PTR cuenta, int limite, ULONGLONG bytesPorValor) {
  // Both checks come before the caller sizes or fills anything, so a damaged count ends in an
  // archive exception and not in a huge allocation.
  if (cuenta > static_cast<DWORD_PTR>(limite))
    AfxThrowArchiveException(CArchiveException::genericException, ar.GetFileNameForErrors());
  ar.CheckCount(cuenta, bytesPorValor);
  return cuenta;
}

void LeerEnteros(CArchive& ar, CArray<int>& valores) {
  const DWORD_PTR n = LeerCuenta(ar, ar.ReadCount(), CDocumentoNoticias::MAX_VALORES_DISPOSICION, 4);
  valores.SetSize(static_cast<INT_PTR>(n));
  for (DWORD_PTR i = 0; i < n; ++i) ar >> valores[static_cast<INT_PTR>(i)];
}

// The urgent items listed, after the companies: none when the archive ends there.
std::deque<std::pair<CString, int>> LeerUrgentes(CArchive& ar) {
  std::deque<std::pair<CString, int>> urgentes;
  BYTE marca[4] = {};
  // Read reports how many bytes it got, where the >> operators throw at the end of the archive.
  // That is how an archive without this block is told from a broken one: 0 bytes means no block, 1
  // to 3 bytes are an error.
  const UINT leidos = ar.Read(marca, sizeof marca);
  if (leidos == 0) return urgentes;
  // Put together with the lowest byte first, the order in which the archive writes an integer, so
  // it compares equal to the kMarcaUrgentes that Serialize stored.
  const std::int32_t valor = static_cast<std::int32_t>(static_cast<std::uint32_t>(marca[0]) |
                                                       static_cast<std::uint32_t>(marca[1]) << 8 |
                                                       static_cast<std::uint32_t>(marca[2]) << 16 |
                                                       static_cast<std::uint32_t>(marca[3]) << 24);
  if (leidos != sizeof marca || valor != CDocumentoNoticias::kMarcaUrgentes)
    AfxThrowArchiveException(CArchiveException::genericException, ar.GetFileNameForErrors());
  std::int32_t m = 0;
  ar >> m;
  if (m < 0) AfxThrowArchiveException(CArchiveException::genericException, ar.GetFileNameForErrors());
  // Each takes a string's length byte and the id.
  LeerCuenta(ar, static_cast<DWORD_PTR>(m), CDocumentoNoticias::MAX_URGENTES, 1 + 4);
  for (std::int32_t i = 0; i < m; ++i) {
    CString agencia;
    std::int32_t id = 0;
    ar >> agencia >> id;
    // Ids in the list passed EnteroPositivo before they were stored, so zero or a negative value
    // can only come from a damaged archive.
    if (id <= 0) AfxThrowArchiveException(CArchiveException::genericException, ar.GetFileNameForErrors());
    urgentes.emplace_back(agencia, id);
  }
  return urgentes;
}

void EscribirEnteros(CArchive& ar, const CArray<int>& valores) {
  ar.WriteCount(static_cast<DWORD_PTR>(valores.GetSize()));
  for (INT_PTR i = 0; i < valores.GetSize(); ++i) ar << valores[i];
}

}  // namespace

CDocumentoNoticias::CDocumentoNoticias()
    : m_strFiltroTipo(kTodos),
      m_strFiltroPrioridad(kTodos),
      m_strFiltroIdioma(kTodos),
      m_pEnlace(std::make_unique<CEnlaceNoticias>(this)) {}

CDocumentoNoticias::~CDocumentoNoticias() {
  // The parent holds a plain pointer to the link object, so it must let go before the unique_ptr
  // destroys the link.
  if (m_pObjectYrb != nullptr) m_pObjectYrb->DelLink(m_pEnlace.get(), 0);
}

// ---- set-up ------------------------------------------------------------------------------------

void CDocumentoNoticias::SetObjectYrb(CObjectYrb* pObjectYrb) {
  // A change of parent takes the link off the old one first, so that it does not hang below two.
  // Passing null just detaches it.
  if (m_pObjectYrb != nullptr && m_pObjectYrb != pObjectYrb) m_pObjectYrb->DelLink(m_pEnlace.get(), 0);
  m_pObjectYrb = pObjectYrb;
  if (m_pObjectYrb != nullptr) m_pObjectYrb->AddLink(m_pEnlace.get(), 0);
}

// Hands out the document's own link, not the parent given to SetObjectYrb; the symbol search of
// the filter dialog hangs its link below this one.
CObjectYrb* CDocumentoNoticias::GetObjectYrb() const { return m_pEnlace.get(); }

void CDocumentoNoticias::SetMercados(std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                                     std::shared_ptr<CAdmSimbolos> pSimbolos) {
  m_pVendors = std::move(pVendors);
  m_pMercados = std::move(pMercados);
  m_pSimbolos = std::move(pSimbolos);
}

BOOL CDocumentoNoticias::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  Inicializar();
  return TRUE;
}

BOOL CDocumentoNoticias::OnOpenDocument(const char* lpszPathName) {
  // The base call reads the archive through Serialize, so the stored filters, layout and active
  // tab are in the members before Inicializar uses them.
  if (!CDocument::OnOpenDocument(lpszPathName)) return FALSE;
  Inicializar();
  return TRUE;
}

void CDocumentoNoticias::OnCloseDocument() {
  // Done before the base call, which may delete the document, while the link and the agency list
  // are still there.
  DesRegistrarAgencias();
  CDocument::OnCloseDocument();
}

void CDocumentoNoticias::OnInitialUpdate(CFrameWnd* pFrame) {
  // Called from the frame's OnCreateClient once the container exists. A frame of another class
  // leaves m_pFrame null, and GetViews looks for the frame again later.
  m_pFrame = dynamic_cast<CChildFrameNoticias*>(pFrame);
  if (m_pFrame == nullptr) return;
  m_pFrame->SetDocumento(this);
  m_pContenedor = m_pFrame->GetContenedor();
}

// ---- the document's life -----------------------------------------------------------------------

void CDocumentoNoticias::Inicializar() {
  // The order matters: the tabs need the container and the agencies, the layout needs the tabs,
  // and each page needs its query fields before its query runs. The stored active tab is checked
  // against the page count because the agency list may have become shorter since the document was
  // saved.
  GetViews();
  CargarAgenciasNoticias();
  CrearPestanas();
  AplicarDisposicion();
  if (m_pContenedor != nullptr && m_nPestanaActiva >= 0 && m_nPestanaActiva < m_pContenedor->GetPageCount())
    m_pContenedor->SetActivePageIndex(m_nPestanaActiva);
  RegistrarAgencias();
  AsignarCamposConsulta();
  RealizarConsultaNoticias();
}

void CDocumentoNoticias::GetViews() {
  if (m_pFrame == nullptr) {
    m_pFrame = dynamic_cast<CChildFrameNoticias*>(::GetFrame(this));
    if (m_pFrame != nullptr) m_pFrame->SetDocumento(this);
  }
  if (m_pFrame != nullptr && m_pContenedor == nullptr) m_pContenedor = m_pFrame->GetContenedor();
}

void CDocumentoNoticias::CargarAgenciasNoticias() {
  m_aAgencias.RemoveAll();
  // The built-in agencies serve only when the file is missing, unreadable or without lines; they
  // are not added to the ones in the file.
  if (CargarAgenciasArchivo() == RESULTADO_SIN_AGENCIAS) CargarAgenciasDefecto();
  m_indiceNoticias.clear();
}

int CDocumentoNoticias::CargarAgenciasArchivo() {
  const std::string ruta =
      orv::ResolvePath(std::string(GetAppDirectory("Config", "Directory").View()) + "Documentos/Noticias/agencias.txt");
  std::ifstream archivo(ruta, std::ios::binary);
  if (!archivo) return RESULTADO_SIN_AGENCIAS;
  std::string bytes((std::istreambuf_iterator<char>(archivo)), std::istreambuf_iterator<char>());
  if (archivo.bad()) return RESULTADO_SIN_AGENCIAS;
  const std::string texto = TextoUtf8(std::move(bytes));

  m_aAgencias.RemoveAll();
  // Line by line as a text file reads: a line ends at LF (a CR before it is dropped); the text
  // after the last LF is one more line only when it is not empty.
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fin = texto.find('\n', inicio);
    const std::size_t siguiente = fin == std::string::npos ? texto.size() : fin + 1;
    if (fin == std::string::npos) fin = texto.size();
    std::string_view linea(texto.data() + inicio, fin - inicio);
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    tagAgenciaNoticias agencia;
    // The first ';' splits the line, so a name may itself contain one: "A1;Uno;Dos" gives the code
    // "A1" and the name "Uno;Dos". A line without ';' is all name and leaves the code empty.
    const std::size_t pc = linea.find(';');
    if (pc == std::string_view::npos) {
      agencia.Nombre = CString(linea);
    } else {
      agencia.Codigo = CString(linea.substr(0, pc));
      agencia.Nombre = CString(linea.substr(pc + 1));
    }
    m_aAgencias.Add(agencia);
    inicio = siguiente;
  }
  return m_aAgencias.GetSize() > 0 ? 0 : RESULTADO_SIN_AGENCIAS;
}

int CDocumentoNoticias::CargarAgenciasDefecto() {
  // Each pair holds the name first and the code second, the reverse of a line in the agency file.
  static constexpr UINT kTextos[][2] = {{IDS_AGENCIA1_NOMBRE, IDS_AGENCIA1_CODIGO},
                                        {IDS_AGENCIA2_NOMBRE, IDS_AGENCIA2_CODIGO}};
  for (const auto& par : kTextos) {
    tagAgenciaNoticias agencia;
    agencia.Nombre.LoadString(par[0]);
    agencia.Codigo.LoadString(par[1]);
    m_aAgencias.Add(agencia);
  }
  return 0;
}

void CDocumentoNoticias::CrearPestanas() {
  if (m_pContenedor == nullptr) return;
  for (INT_PTR i = 0; i < m_aAgencias.GetSize(); ++i) {
    const tagAgenciaNoticias& agencia = m_aAgencias[i];
    // A page that cannot be made is skipped and the rest go on. Page numbers may then differ from
    // agency numbers, so look-ups ask each page for its agency and do not reuse an index into
    // m_aAgencias.
    if (!m_pContenedor->AddPage(RUNTIME_CLASS(CVistaContenedor), nullptr, agencia.Nombre)) continue;
    auto* pagina = dynamic_cast<CVistaContenedor*>(m_pContenedor->GetPage(m_pContenedor->GetPageCount() - 1));
    if (pagina == nullptr) continue;
    // The page and its two inner views are attached only while they have no document, so none is
    // added to the view list twice.
    if (pagina->GetDocument() == nullptr) AddView(pagina);
    if (CViewContenido* html = pagina->GetViewHtml(); html != nullptr && html->GetDocument() == nullptr) AddView(html);
    if (CViewNoticias* lista = pagina->GetViewNoticias(); lista != nullptr && lista->GetDocument() == nullptr)
      AddView(lista);
    pagina->SetAgencia(agencia);
  }
}

void CDocumentoNoticias::AplicarDisposicion() {
  if (m_pContenedor == nullptr || m_aAnchosColumnas.GetSize() == 0) return;
  const INT_PTR paginas = m_pContenedor->GetPageCount();
  // Each page takes four column widths and two heights: page 1 reads widths 4 to 7 and heights 2
  // and 3. The loop ends at the shortest of the three, so a stored layout with fewer or more pages
  // than there are now is applied as far as it goes.
  for (INT_PTR i = 0; i < m_aAnchosColumnas.GetSize() / 4 && i < m_aAlturasListas.GetSize() / 2 && i < paginas; ++i) {
    auto* pagina = dynamic_cast<CVistaContenedor*>(m_pContenedor->GetPage(static_cast<int>(i)));
    if (pagina == nullptr) continue;
    if (CViewNoticias* lista = pagina->GetViewNoticias(); lista != nullptr && lista->GetGrid() != nullptr) {
      for (int c = 0; c < 4; ++c) lista->GetGrid()->SetColWidth(c, m_aAnchosColumnas[4 * i + c]);
    }
    pagina->SetAlturaLista(m_aAlturasListas[2 * i], m_aAlturasListas[2 * i + 1]);
  }
}

int CDocumentoNoticias::RegistrarAgencias() {
  for (INT_PTR i = 0; i < m_aAgencias.GetSize(); ++i)
    m_pEnlace->RegistrarSimbolo(st_registrar_simbolo(m_aAgencias[i].Codigo, 0), 1);
  return 0;
}

int CDocumentoNoticias::DesRegistrarAgencias() {
  // Goes through the same codes as RegistrarAgencias, so m_aAgencias must not change between the
  // two calls, or some registrations would stay behind.
  for (INT_PTR i = 0; i < m_aAgencias.GetSize(); ++i)
    m_pEnlace->DesRegistrarSimbolo(st_registrar_simbolo(m_aAgencias[i].Codigo, 0));
  return 0;
}

void CDocumentoNoticias::AsignarCamposConsulta() {
  if (m_pContenedor == nullptr) return;
  for (int i = 0; i < m_pContenedor->GetPageCount(); ++i) {
    // Only type, language and priority go into the query. Region and companies are applied later,
    // by PasaFiltros, to the records that come back.
    if (auto* pagina = dynamic_cast<CVistaContenedor*>(m_pContenedor->GetPage(i)))
      pagina->SetCamposConsulta(CampoConsulta(m_strFiltroTipo), CampoConsulta(m_strFiltroIdioma),
                                CampoConsulta(m_strFiltroPrioridad));
  }
}

int CDocumentoNoticias::RealizarConsultaNoticias() {
  if (m_pContenedor == nullptr) return 0;
  for (int i = 0; i < m_pContenedor->GetPageCount(); ++i) {
    if (auto* pagina = dynamic_cast<CVistaContenedor*>(m_pContenedor->GetPage(i))) pagina->RealizarConsultaNoticias();
  }
  return 0;
}

// ---- news --------------------------------------------------------------------------------------

tagNoticia CDocumentoNoticias::ExtractNoticia(const CString& strRegistro) {
  tagNoticia noticia;
  // The order of the pointers is the order of the fields in the record; changing one without the
  // other puts values into the wrong members.
  CString* campos[kCamposConSeparador] = {&noticia.IdTexto, &noticia.Fecha,  &noticia.Hora,   &noticia.Tipo,
                                          &noticia.Region,  &noticia.Idioma, &noticia.Empresa, &noticia.Prioridad,
                                          &noticia.Extra1,  &noticia.Extra2};
  const std::string_view texto = strRegistro.View();
  std::size_t inicio = 0;
  for (CString* campo : campos) {
    const std::size_t sep = texto.find(SEPARADOR_NOTICIA, inicio);
    // A record with too few separators comes back with the fields read so far and without Completa
    // set.
    if (sep == std::string_view::npos) return noticia;
    *campo = CString(texto.substr(inicio, sep - inicio));
    inicio = sep + 1;
  }
  // The headline is everything after the tenth separator, so a separator inside it stays part of
  // the text.
  noticia.Titular = CString(texto.substr(inicio));
  noticia.Completa = 1;
  return noticia;
}

BOOL CDocumentoNoticias::RegistroAceptable(const tagNoticia& noticia, CString* pMotivo) {
  // The id alone decides here; a record with other fields missing but a valid id is accepted.
  int id = 0;
  if (!EnteroPositivo(noticia.IdTexto, id)) {
    if (pMotivo) *pMotivo = "identificador no válido";
    return FALSE;
  }
  return TRUE;
}

void CDocumentoNoticias::CadToNumerico(tagNoticia& noticia) {
  // Expects an IdTexto that EnteroPositivo has accepted; NewNoticia checks it just before the
  // call.
  noticia.Id = orv::AtoI(noticia.IdTexto);
  noticia.FechaNum = FcToFn(noticia.Fecha);
  noticia.HoraNum = HcToHn(noticia.Hora);
  noticia.TipoNum = orv::AtoI(noticia.Tipo);
  noticia.PrioridadNum = orv::AtoI(noticia.Prioridad);
}

int CDocumentoNoticias::NewNoticia(const CString& strCodigo, const CString& strRegistro) {
  // The end mark comes in place of a record and belongs to one agency's query. It is passed to
  // that agency's grid and list, after which NewNoticia sorts the grid on each new item.
  if (strRegistro == FIN_CONSULTA_NOTICIAS) {
    tagNoticia solo;
    solo.Agencia = strCodigo;
    CVistaContenedor* pagina = GetViewNoticia(solo);
    CViewNoticias* lista = pagina ? pagina->GetViewNoticias() : nullptr;
    CGridNoticias* grid = lista ? lista->GetGrid() : nullptr;
    if (grid == nullptr) return RESULTADO_SIN_PAGINA;
    grid->ConsultaTerminada();
    lista->SetConsultaTerminada(1);
    return 0;
  }
  tagNoticia noticia = ExtractNoticia(strRegistro);
  CString motivo;
  if (!RegistroAceptable(noticia, &motivo)) {
    // A refused record is logged and reported as handled (0), so the caller carries on with the
    // next one.
    TRACE_ERROR("Noticia rechazada de la agencia " + strCodigo + " (" + motivo + "): " + RegistroParaLog(strRegistro));
    return 0;
  }
  noticia.Agencia = strCodigo;
  return NewNoticia(noticia);
}

int CDocumentoNoticias::NewNoticia(tagNoticia noticia) {
  int id = 0;
  // Checked again because this overload can be called with a record that did not pass through the
  // text version.
  if (!EnteroPositivo(noticia.IdTexto, id)) {
    TRACE_ERROR("Noticia rechazada de la agencia " + noticia.Agencia + " (identificador no válido): " +
                RegistroParaLog(noticia.IdTexto));
    return 0;
  }
  CadToNumerico(noticia);
  // An id counts as received only once it has been noted further down. An item stopped by a filter
  // or for lack of a page is not noted, so it can still be taken if it is delivered again.
  if (IdRecibido(noticia.Id)) return 0;
  if (!PasaFiltros(noticia)) return 0;

  CVistaContenedor* pagina = GetViewNoticia(noticia);
  if (pagina == nullptr || !::IsWindow(pagina->GetSafeHwnd())) return RESULTADO_SIN_PAGINA;
  CViewNoticias* lista = pagina->GetViewNoticias();
  if (lista == nullptr || !::IsWindow(lista->GetSafeHwnd()) || lista->GetGrid() == nullptr) return RESULTADO_SIN_PAGINA;

  // In the index first: the list may show the item's story at once, which finds it there.
  m_indiceNoticias[noticia.Id] = noticia.Agencia;
  m_idsRecibidos.Anotar(noticia.Id);
  // An urgent item brings the window forward once: not when it comes back (a filter change, or
  // the window opened again with its workspace) after the window listed it.
  const bool urgenteNueva = noticia.Prioridad == "U" && !UrgenteListada(noticia.Agencia, noticia.Id);
  const int salio = lista->AddNoticia(noticia, urgenteNueva ? TRUE : FALSE);
  // From its use here, AddNoticia returns the id of an item that left the list, or a negative
  // value when none did. That item leaves the index too, so its story can no longer be looked up,
  // but its id stays noted as received.
  if (salio >= 0) OlvidarNoticia(salio);
  // When the id that left is the new item's own, the list did not keep it, so it is not recorded
  // as listed and may bring the window forward another time.
  if (urgenteNueva && salio != noticia.Id) {
    m_urgentes.emplace_back(noticia.Agencia, noticia.Id);
    while (m_urgentes.size() > static_cast<std::size_t>(MAX_URGENTES)) m_urgentes.pop_front();
    // The list of urgent items is stored with the document, so a new entry must be offered for
    // saving.
    SetModifiedFlag();
  }

  // While the query is still delivering, items go in without a sort for each one.
  if (lista->GetConsultaTerminada() && lista->GetGrid() != nullptr) lista->GetGrid()->OrdenarGrid();
  if (m_nBeep) MessageBeep(0);
  return 0;
}

int CDocumentoNoticias::RecibirNoticias(const CString& strTexto) {
  const std::string_view texto = strTexto.View();
  int tomadas = 0;
  std::size_t inicio = 0;
  // Each line is an agency code, a tab and a record. Lines without a tab or with an unknown code
  // are passed over. The result counts the lines handed to NewNoticia, including repeated,
  // filtered and refused ones, so it is not the number of new items in the lists.
  while (inicio < texto.size()) {
    std::size_t fin = texto.find('\n', inicio);
    const std::size_t siguiente = fin == std::string_view::npos ? texto.size() : fin + 1;
    if (fin == std::string_view::npos) fin = texto.size();
    std::string_view linea = texto.substr(inicio, fin - inicio);
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    inicio = siguiente;
    const std::size_t tab = linea.find('\t');
    if (tab == std::string_view::npos) continue;
    const CString codigo(linea.substr(0, tab));
    if (FindAgenciaByCod(codigo) == -1) continue;
    NewNoticia(codigo, CString(linea.substr(tab + 1)));
    ++tomadas;
  }
  return tomadas;
}

CString CDocumentoNoticias::GetBasePaginas(CString& error) {
  CString base = orv::AppProfile().GetProfileString(kSeccionNoticias, kClaveServidorWeb, "");
  base.Trim();
  // The error text is set only when the result is empty; otherwise the caller's string is left as
  // it was.
  if (base.IsEmpty()) error = "No se ha indicado el servidor de las páginas de noticias.";
  return base;
}

CString CDocumentoNoticias::DireccionNoticia(UINT nId) {
  return DireccionNoticia(orv::AppProfile().GetProfileString(kSeccionNoticias, kClaveServidorWeb, ""), nId);
}

CString CDocumentoNoticias::PaginaSinServidor(const CString& error) {
  CString texto = error;
  // The ampersand goes first: after the others it would also change the ones they bring in,
  // turning "&lt;" into "&amp;lt;".
  texto.Replace("&", "&amp;");
  texto.Replace("<", "&lt;");
  texto.Replace(">", "&gt;");
  return "<html><head><meta charset=\"utf-8\"><title>Noticia no disponible</title></head><body>"
         "<h3>Noticia no disponible</h3><p>" +
         texto + "</p></body></html>";
}

CString CDocumentoNoticias::DireccionNoticia(CString base, UINT nId) {
  // `base` is a copy, so the caller's text is untouched. A base without "://" gets the https
  // scheme, and slashes at its end go because the route begins with one. An empty base gives an
  // empty result, which ShowNoticia takes as the sign to show its own page.
  base.Trim();
  if (base.IsEmpty()) return CString();
  if (base.Find("://") < 0) base = "https://" + base;
  base.TrimRight('/');
  CString direccion;
  direccion.Format("%s%s%u", base.GetString(), kRutaNoticia, nId);
  return direccion;
}

int CDocumentoNoticias::ShowNoticia(UINT nId) {
  // The tab is found through the index, so an item that has left it, or that came before a filter
  // change and has not returned, gives RESULTADO_SIN_PAGINA.
  CVistaContenedor* pagina = GetViewNoticia(nId);
  if (pagina == nullptr) return RESULTADO_SIN_PAGINA;
  CViewContenido* html = pagina->GetViewHtml();
  if (html == nullptr || !::IsWindow(html->GetSafeHwnd())) return RESULTADO_SIN_PAGINA;
  CString error;
  const CString direccion = DireccionNoticia(GetBasePaginas(error), nId);
  if (direccion.IsEmpty()) html->LoadFromString(PaginaSinServidor(error));
  else html->Navigate2(direccion, 0, nullptr, nullptr);
  return 0;
}

int CDocumentoNoticias::DelNoticia(UINT) { return RESULTADO_NO_DISPONIBLE; }

// ---- filters -----------------------------------------------------------------------------------

BOOL CDocumentoNoticias::TipoEnFiltro(const CString& strTipo, const CString& strFiltro) {
  if (strFiltro == kTodos) return TRUE;
  // The type is searched for inside the filter text, so a typed filter can name several: "ECO GEN"
  // lets both "ECO" and "GEN" through.
  return strFiltro.View().find(strTipo.View()) != std::string_view::npos ? TRUE : FALSE;
}

BOOL CDocumentoNoticias::PasaFiltros(const tagNoticia& noticia) const {
  if (m_strFiltroTipo != kTodos && !TipoEnFiltro(noticia.Tipo, m_strFiltroTipo)) return FALSE;
  // An empty company list lets every company through; otherwise one match is enough. The first six
  // characters of a stored code are left out of the comparison: "ABCDEFXYZ" matches a record whose
  // company is "XYZ".
  if (m_aCodigosEmpresas.GetSize() > 0) {
    bool alguna = false;
    for (INT_PTR i = 0; i < m_aCodigosEmpresas.GetSize() && !alguna; ++i)
      alguna = m_aCodigosEmpresas[i].Mid(6) == noticia.Empresa;
    if (!alguna) return FALSE;
  }
  if (m_strFiltroIdioma != kTodos && m_strFiltroIdioma != noticia.Idioma) return FALSE;
  if (!m_strFiltroRegion.IsEmpty() && m_strFiltroRegion != noticia.Region) return FALSE;
  if (m_strFiltroPrioridad != kTodos && m_strFiltroPrioridad != noticia.Prioridad) return FALSE;
  return TRUE;
}

void CDocumentoNoticias::ConfigurarFiltros() {
  // The dialog changes the company lists while it is open, so it works on copies that are taken
  // over only on OK. The filter strings go in directly because it writes them only on OK.
  CStringArray codigos, nombres;
  codigos.Copy(m_aCodigosEmpresas);
  nombres.Copy(m_aNombresEmpresas);
  CDlgFiltrosNoticias dlg(nullptr);
  dlg.SetEmpresas(&codigos, &nombres);
  dlg.SetFiltros(&m_strFiltroTipo, &m_strFiltroPrioridad, &m_strFiltroIdioma, &m_strFiltroRegion);
  dlg.SetLlamador(GetObjectYrb());
  dlg.SetMercados(m_pVendors, m_pMercados, m_pSimbolos);
  if (dlg.DoModal() != IDOK) return;

  m_aCodigosEmpresas.Copy(codigos);
  m_aNombresEmpresas.Copy(nombres);
  // The noted ids must go before the new query, or its items would be dropped as repeated. The
  // index goes with them, since the lists are emptied too. m_urgentes stays, so urgent items that
  // come back do not bring the window forward again.
  m_idsRecibidos.Vaciar();
  m_indiceNoticias.clear();
  if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd()))
    m_pFrame->SendMessageToDescendants(WM_LIMPIAR_GRID, 0, 0, TRUE);
  AsignarCamposConsulta();
  RealizarConsultaNoticias();
}

// ---- look-ups ----------------------------------------------------------------------------------

int CDocumentoNoticias::FindAgenciaByCod(const CString& strCodigo) const {
  for (INT_PTR i = 0; i < m_aAgencias.GetSize(); ++i)
    if (m_aAgencias[i].Codigo == strCodigo) return static_cast<int>(i);
  return -1;
}

int CDocumentoNoticias::FindAgenciaByName(const CString& strNombre) const {
  for (INT_PTR i = 0; i < m_aAgencias.GetSize(); ++i)
    if (m_aAgencias[i].Nombre == strNombre) return static_cast<int>(i);
  return -1;
}

int CDocumentoNoticias::FindNoticiaAgencia(UINT nId) const {
  // The result is -1 both for an id that is not in the index and for one whose agency is no longer
  // in the list.
  const auto it = m_indiceNoticias.find(static_cast<int>(nId));
  return it == m_indiceNoticias.end() ? -1 : FindAgenciaByCod(it->second);
}

CVistaContenedor* CDocumentoNoticias::GetViewNoticia(const tagNoticia& noticia) const {
  if (m_pContenedor == nullptr) return nullptr;
  for (int i = 0; i < m_pContenedor->GetPageCount(); ++i) {
    auto* pagina = dynamic_cast<CVistaContenedor*>(m_pContenedor->GetPage(i));
    // The first page that answers for the agency wins; pages of another class are passed over.
    if (pagina != nullptr && pagina->IsAgencia(noticia.Agencia)) return pagina;
  }
  return nullptr;
}

CVistaContenedor* CDocumentoNoticias::GetViewNoticia(UINT nId) const {
  const auto it = m_indiceNoticias.find(static_cast<int>(nId));
  if (it == m_indiceNoticias.end()) return nullptr;
  // A record with only its agency filled in is enough, because the other overload looks at nothing
  // else.
  tagNoticia solo;
  solo.Agencia = it->second;
  return GetViewNoticia(solo);
}

BOOL CDocumentoNoticias::UrgenteListada(const CString& strAgencia, int nId) const {
  // Agency and id must both match, so the same number from another agency counts as a different
  // item.
  for (const auto& [agencia, id] : m_urgentes)
    if (id == nId && agencia == strAgencia) return TRUE;
  return FALSE;
}

// ---- the id index ------------------------------------------------------------------------------

void CDocumentoNoticias::OlvidarNoticia(int nId) { m_indiceNoticias.erase(nId); }

// ---- the archive -------------------------------------------------------------------------------

void CDocumentoNoticias::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The layout as the windows show it now; without windows, as it was read.
    if (m_pContenedor != nullptr) {
      // Gathers two heights and four widths for each page, the same steps of 2 and 4 that
      // AplicarDisposicion uses to read them.
      m_nPestanaActiva = m_pContenedor->GetActivePageIndex();
      m_aAlturasListas.RemoveAll();
      m_aAnchosColumnas.RemoveAll();
      for (int i = 0; i < m_pContenedor->GetPageCount(); ++i) {
        auto* pagina = dynamic_cast<CVistaContenedor*>(m_pContenedor->GetPage(i));
        if (pagina == nullptr) continue;
        int actual = 0, minima = 0;
        pagina->GetAlturaLista(actual, minima);
        m_aAlturasListas.Add(actual);
        m_aAlturasListas.Add(minima);
        CViewNoticias* lista = pagina->GetViewNoticias();
        if (lista == nullptr || lista->GetGrid() == nullptr) continue;
        for (int c = 0; c < 4; ++c) m_aAnchosColumnas.Add(lista->GetGrid()->GetAnchoDado(c));
      }
    }
    ar << m_nPestanaActiva;
    EscribirEnteros(ar, m_aAlturasListas);
    EscribirEnteros(ar, m_aAnchosColumnas);
    // The region comes before the language here, unlike in SetFiltros. The reading half has the
    // same order, and both must change together.
    ar << m_strFiltroTipo << m_strFiltroPrioridad << m_strFiltroRegion << m_strFiltroIdioma;
    const INT_PTR n = m_aCodigosEmpresas.GetSize();
    ar << static_cast<int>(n);
    for (INT_PTR i = 0; i < n; ++i)
      ar << m_aCodigosEmpresas[i] << (i < m_aNombresEmpresas.GetSize() ? m_aNombresEmpresas[i] : CString());
    // The urgent items listed, only when there are some: a window that listed none writes what it
    // always did.
    if (!m_urgentes.empty()) {
      // The marker lets LeerUrgentes recognise the block. It must stay last in the archive,
      // because its absence is recognised by the archive ending there.
      ar << kMarcaUrgentes << static_cast<std::int32_t>(m_urgentes.size());
      for (const auto& [agencia, id] : m_urgentes) ar << agencia << static_cast<std::int32_t>(id);
    }
    return;
  }

  // Read aside and taken only when the whole archive was read.
  int activa = 0;
  CArray<int> alturas, anchos;
  CString tipo, prioridad, region, idioma;
  ar >> activa;
  LeerEnteros(ar, alturas);
  LeerEnteros(ar, anchos);
  ar >> tipo >> prioridad >> region >> idioma;
  int n = 0;
  ar >> n;
  if (n < 0) AfxThrowArchiveException(CArchiveException::genericException, ar.GetFileNameForErrors());
  // Each company takes at least 2 bytes: the length bytes of two empty strings, code and name.
  LeerCuenta(ar, static_cast<DWORD_PTR>(n), MAX_EMPRESAS, 2);
  CStringArray codigos, nombres;
  for (int i = 0; i < n; ++i) {
    CString codigo, nombre;
    ar >> codigo >> nombre;
    codigos.Add(codigo);
    nombres.Add(nombre);
  }
  std::deque<std::pair<CString, int>> urgentes = LeerUrgentes(ar);
  // Nothing above this point touches the members, so an exception from a damaged archive leaves
  // the document's filters, layout and urgent items as they were.
  m_nPestanaActiva = activa;
  m_aAlturasListas = std::move(alturas);
  m_aAnchosColumnas = std::move(anchos);
  m_strFiltroTipo = tipo;
  m_strFiltroPrioridad = prioridad;
  m_strFiltroRegion = region;
  m_strFiltroIdioma = idioma;
  m_aCodigosEmpresas.RemoveAll();
  m_aNombresEmpresas.RemoveAll();
  m_aCodigosEmpresas.Copy(codigos);
  m_aNombresEmpresas.Copy(nombres);
  m_urgentes = std::move(urgentes);
}
