// The workspace's command list: the records of its windows, written in Z order and read back.
//
// Each window is one CCmdGenerator command of format 2 with three empty texts: 300 for a document
// frame (1850 the document's path, 1870 visible, 1800..1810 the placement), 500, 550 and 560 for
// the window kinds of other libraries (1870 and 1800..1810, then the kind's own command string).
#include "charts/wksmanager.h"

#include "base/archive.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/strtable.h"
#include "charts/multigraphdoc.h"
#include "charts/recursoscharts.h"
#include "storage/olestreamfile.h"
#include "ui/docview/doc.h"
#include "ui/docview/erroresapertura.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frame.h"
#include "ui/core/syserror.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"
#include "ui/core/wnd.h"
#include "utilkit/cmdgenerator.h"

#include <array>
#include <exception>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>
#include <thread>
#include <vector>

namespace {

// Save warnings, %1 the workspace name.
constexpr UINT IDS_WKS_SIN_ERROR = 25562;
constexpr UINT IDS_WKS_NOMBRE_NO_VALIDO = 25564;
constexpr UINT IDS_WKS_ERROR_INTERNO = 25565;
constexpr UINT IDS_WKS_ERROR_CARGANDO = 25566;
constexpr UINT IDS_WKS_ERROR_SALVANDO = 25567;
constexpr UINT IDS_WKS_ERROR_SALVANDO_DOCUMENTOS = 25568;
constexpr UINT IDS_WKS_ERROR_CARGANDO_DOCUMENTOS = 25569;
constexpr UINT IDS_WKS_INESPERADO = 25570;

const orv::StringTableRegistration kTextos(orv::charts::kBibliotecaRecursos, {
    {IDS_WKS_SIN_ERROR, "No ha ocurrido ningún error."},
    {IDS_WKS_NOMBRE_NO_VALIDO, "El nombre del espacio de trabajo %1 no es válido."},
    {IDS_WKS_ERROR_INTERNO, "Error en archivos internos del espacio de trabajo %1."},
    {IDS_WKS_ERROR_CARGANDO, "Error cargardo el espacio de trabajo %1."},
    {IDS_WKS_ERROR_SALVANDO, "Error salvando el espacio de trabajo %1."},
    {IDS_WKS_ERROR_SALVANDO_DOCUMENTOS, "Error salvando documentos contenidos en el espacio de trabajo %1."},
    {IDS_WKS_ERROR_CARGANDO_DOCUMENTOS, "Error cargando documentos contenidos en el espacio de trabajo %1."},
    {IDS_WKS_INESPERADO, "Error inesperado al acceder al espacio de trabajo %1."},
});

constexpr const char* kPreguntaDefectuoso1 = "El espacio de trabajo ";
constexpr const char* kPreguntaDefectuoso2 =
    " está defectuoso.\nSi lo desea se puede intentar recuperar parte de su contenido.\n¿Desea proceder realmente?";

constexpr const char* kStreamComandos = "WksFile";
constexpr int kBufferArchivo = 4096;
constexpr int kCamposPosicion = 11;

// The document kinds whose windows belong in a workspace: charts, the information page, flow
// designs and the host's library documents (alerts, portfolios, statistics, news, chat). Other
// kinds (user projects, workspaces, quote tables, chart templates...) are never opened from a
// workspace file.
constexpr const char* kExtensionGrafico = ".cgd";
constexpr const char* kExtensionInformacion = ".kov";
constexpr std::array<const char*, 8> kExtensionesDocumento = {kExtensionGrafico, kExtensionInformacion, ".flw", ".alr",
                                                              ".prf", ".stk", ".not", ".irc"};

// Why a window of the command list did not come back, when its document said nothing itself.
constexpr const char* kMotivoTipoDesconocido = "No es un documento que un espacio de trabajo pueda abrir.";
constexpr const char* kMotivoNoAbierto = "El documento no se pudo abrir.";
constexpr const char* kMotivoVentanaNoCreada = "La ventana no se pudo crear de nuevo.";

// The placement a recovered chart opens with.
constexpr std::array<int, kCamposPosicion> kPosicionRecuperado = {44, 1, 8, -1, -1, -1, -1, 0, 0, 600, 300};

// ---- the window kinds of other libraries

std::mutex& MutexTipos() {
  static std::mutex m;
  return m;
}
// A list, so that a kind found stays where it is while others come and go.
std::list<CWksManager::TipoVentana>& Tipos() {
  static std::list<CWksManager::TipoVentana> tipos;
  return tipos;
}

std::list<CWksManager::TipoDocumento>& TiposDocumento() {
  static std::list<CWksManager::TipoDocumento> tipos;
  return tipos;
}

const CWksManager::TipoDocumento* TipoDocumentoPorExtension(const CString& ext) {
  std::lock_guard lock(MutexTipos());
  for (const auto& t : TiposDocumento())
    if (t.extension.CompareNoCase(ext) == 0) return &t;
  return nullptr;
}

const CWksManager::TipoVentana* TipoPorComando(int nComando) {
  std::lock_guard lock(MutexTipos());
  for (const auto& t : Tipos())
    if (t.nComando == nComando) return &t;
  return nullptr;
}

// ---- paths and templates

// The extension of a path (from the last '.' of its file name), in lower case; empty without one.
CString ExtensionMinusculas(const CString& ruta) {
  const std::string_view texto = ruta.View();
  const std::size_t separador = texto.find_last_of("/\\");
  const std::size_t punto = texto.rfind('.');
  if (punto == std::string_view::npos || (separador != std::string_view::npos && punto < separador)) return CString();
  CString ext(texto.substr(punto));
  ext.MakeLower();
  return ext;
}

bool EsTipoDocumentoWorkspace(const CString& ext) {
  for (const char* e : kExtensionesDocumento)
    if (ext == e) return true;
  return false;
}

// A kind the workspace opens again from the document's own file: not a chart (which may live in
// the workspace's file) nor the information page (made anew).
bool SeAbreDeSuArchivo(const CString& ext) {
  return EsTipoDocumentoWorkspace(ext) && ext != kExtensionGrafico && ext != kExtensionInformacion;
}

std::vector<CDocTemplate*> Plantillas() {
  std::vector<CDocTemplate*> out;
  if (CWinApp* app = AfxGetApp())
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) out.push_back(app->GetNextDocTemplate(pos));
  return out;
}

// The chart template: the one whose documents are charts.
CDocTemplate* PlantillaGraficos() {
  for (CDocTemplate* t : Plantillas())
    if (t->m_pDocClass && t->m_pDocClass->IsDerivedFrom(RUNTIME_CLASS(CMultiGraphDoc))) return t;
  return nullptr;
}

// The template of a document kind, by its extension, while the kind has its classes.
CDocTemplate* PlantillaPorExtension(const CString& ext) {
  for (CDocTemplate* t : Plantillas()) {
    if (!t->m_pDocClass || !t->m_pFrameClass) continue;
    for (const CString& e : t->FilterExtensions())
      if (strcasecmp(e.GetString(), ext.GetString()) == 0) return t;
  }
  return nullptr;
}

// The frame of a document's first view, or null.
CFrameWnd* MarcoDocumento(CDocument* pDoc) {
  POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
  CView* vista = pos ? pDoc->GetNextView(pos) : nullptr;
  return vista && vista->GetSafeHwnd() ? vista->GetParentFrame() : nullptr;
}

bool HayGraficoAbierto(const CString& ruta) {
  for (CDocTemplate* t : Plantillas()) {
    for (POSITION pos = t->GetFirstDocPosition(); pos;) {
      CDocument* doc = t->GetNextDoc(pos);
      if (dynamic_cast<CMultiGraphDoc*>(doc) && doc->GetPathName() == ruta) return true;
    }
  }
  return false;
}

// The sub-storages of a storage (the charts of "Graphics"), up to the end or the first error.
std::vector<CString> SubStorages(IStorage* stg) {
  std::vector<CString> nombres;
  IEnumSTATSTG* e = nullptr;
  if (!stg || FAILED(stg->EnumElements(0, nullptr, 0, &e)) || !e) return nombres;
  STATSTG st;
  while (e->Next(1, &st, nullptr) == S_OK)
    if (st.type == STGTY_STORAGE) nombres.emplace_back(st.pwcsName.c_str());
  e->Release();
  return nombres;
}

// ---- the fields of a command

void AgregarVentana(CCmdGenerator& cmd, CWnd& ventana) {
  cmd.Add(CWksManager::CAMPO_VISIBLE, ventana.IsWindowVisible() ? 1 : 0);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ventana.GetWindowPlacement(&wp);
  const int valores[kCamposPosicion] = {static_cast<int>(wp.length), static_cast<int>(wp.flags),
                                        static_cast<int>(wp.showCmd), wp.ptMinPosition.x, wp.ptMinPosition.y,
                                        wp.ptMaxPosition.x, wp.ptMaxPosition.y, wp.rcNormalPosition.left,
                                        wp.rcNormalPosition.top, wp.rcNormalPosition.right, wp.rcNormalPosition.bottom};
  for (int i = 0; i < kCamposPosicion; ++i) cmd.Add(CWksManager::CAMPO_POSICION + i, valores[i]);
}

// What a command read back says of its window: the first of each field counts (a kind's own
// command string comes after them and may use the same ids).
struct CamposComando {
  CString ruta;
  BOOL visible = TRUE;
  std::optional<WINDOWPLACEMENT> posicion;
};

CamposComando LeerCampos(const CCmdGenerator& cmd) {
  CamposComando c;
  bool hayRuta = false, hayVisible = false;
  std::array<std::optional<int>, kCamposPosicion> pos;
  int posicion = 0;
  CString id, valor;
  while (cmd.GetNextCampo(posicion, id, valor)) {
    const int n = orv::AtoI(id.GetString());
    if (n == CWksManager::CAMPO_RUTA && !hayRuta) {
      c.ruta = valor;
      hayRuta = true;
    } else if (n == CWksManager::CAMPO_VISIBLE && !hayVisible) {
      c.visible = orv::AtoI(valor.GetString()) != 0;
      hayVisible = true;
    } else if (n >= CWksManager::CAMPO_POSICION && n < CWksManager::CAMPO_POSICION + kCamposPosicion) {
      auto& v = pos[static_cast<std::size_t>(n - CWksManager::CAMPO_POSICION)];
      if (!v) v = orv::AtoI(valor.GetString());
    }
  }
  for (const auto& v : pos)
    if (!v) return c;  // without the whole placement the window keeps its own
  WINDOWPLACEMENT wp{};
  wp.length = static_cast<UINT>(*pos[0]);
  wp.flags = static_cast<UINT>(*pos[1]);
  wp.showCmd = static_cast<UINT>(*pos[2]);
  wp.ptMinPosition = {*pos[3], *pos[4]};
  wp.ptMaxPosition = {*pos[5], *pos[6]};
  wp.rcNormalPosition = {*pos[7], *pos[8], *pos[9], *pos[10]};
  c.posicion = wp;
  return c;
}

CString ComandoRecuperado(const CString& nombre) {
  CCmdGenerator cmd;
  cmd.NewCommand(CWksManager::kFormatoComando, CWksManager::COMANDO_DOCUMENTO, "", "", "");
  cmd.Add(CWksManager::CAMPO_RUTA, nombre);
  cmd.Add(CWksManager::CAMPO_VISIBLE, 1);
  for (int i = 0; i < kCamposPosicion; ++i) cmd.Add(CWksManager::CAMPO_POSICION + i, kPosicionRecuperado[static_cast<std::size_t>(i)]);
  return cmd.GetCommand();
}

// While one window of the workspace opens, the boxes that only tell (an OK button) of the GUI
// thread are kept instead of shown: a window that fails has them in the summary of the open, one
// that opens shows them afterwards. Questions and other threads' boxes go on to the driver.
class CapturaAvisos : public orv::ModalDriver {
public:
  CapturaAvisos() : m_pAnterior(orv::SetModalDriver(this)), m_hilo(std::this_thread::get_id()) {}
  ~CapturaAvisos() override { orv::SetModalDriver(m_pAnterior); }
  CapturaAvisos(const CapturaAvisos&) = delete;
  CapturaAvisos& operator=(const CapturaAvisos&) = delete;

  int MessageBox(const orv::MessageBoxRequest& r) override {
    if ((r.type & MB_TYPEMASK) == MB_OK && std::this_thread::get_id() == m_hilo) {
      m_aTextos.push_back(r);
      return IDOK;
    }
    return m_pAnterior ? m_pAnterior->MessageBox(r) : orv::DefaultButton(r.type);
  }
  // Ends the capture and shows what was kept.
  void Mostrar() {
    orv::SetModalDriver(m_pAnterior);
    for (const auto& r : m_aTextos) orv::ShowMessageBox(r);
    m_aTextos.clear();
  }
  // Ends the capture and hands over what was kept, one text.
  CString Textos() {
    orv::SetModalDriver(m_pAnterior);
    CString todo;
    for (const auto& r : m_aTextos) {
      if (!todo.IsEmpty()) todo += "\n";
      todo += r.text.c_str();
    }
    m_aTextos.clear();
    return todo;
  }

private:
  orv::ModalDriver* m_pAnterior;
  std::thread::id m_hilo;
  std::vector<orv::MessageBoxRequest> m_aTextos;
};

// Closes a window the workspace could not bring back whole.
void CerrarVentana(HWND hWnd) {
  if (::IsWindow(hWnd)) ::PostMessage(hWnd, WM_CLOSE, 0, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Window kinds

void CWksManager::RegistrarTipoVentana(TipoVentana tipo) {
  std::lock_guard lock(MutexTipos());
  auto& tipos = Tipos();
  for (auto it = tipos.begin(); it != tipos.end(); ++it) {
    if (it->nComando != tipo.nComando) continue;
    if (!tipo.pClase) tipos.erase(it);
    else *it = std::move(tipo);
    return;
  }
  if (tipo.pClase) tipos.push_back(std::move(tipo));
}

void CWksManager::RegistrarTipoDocumento(TipoDocumento tipo) {
  std::lock_guard lock(MutexTipos());
  auto& tipos = TiposDocumento();
  for (auto it = tipos.begin(); it != tipos.end(); ++it) {
    if (it->extension.CompareNoCase(tipo.extension) != 0) continue;
    if (!tipo.Abrir) tipos.erase(it);
    else *it = std::move(tipo);
    return;
  }
  if (tipo.Abrir) tipos.push_back(std::move(tipo));
}

const CWksManager::TipoVentana* CWksManager::BuscarTipoVentana(const CWnd& ventana) {
  std::lock_guard lock(MutexTipos());
  for (const auto& t : Tipos())
    if (ventana.IsKindOf(t.pClase)) return &t;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writing

std::vector<CWnd*> CWksManager::ListarVentanasZ() {
  m_aTrabajo.RemoveAll();
  m_nVentanasRecorridas = 0;
  struct Recorrido {
    CWksManager* wks;
    INT_PTR buscadas;
  } r{this, 0};
  {
    CSingleLock lock(m_aVentanas.GetSyncObject(), TRUE);
    for (HWND h : m_hVentanas)
      if (::IsWindow(h)) ++r.buscadas;
  }
  if (r.buscadas == 0) return {};
  // Each registered window met is put in front, so the list ends with the top-most one. Returns
  // FALSE (stop) once all were found.
  static const WNDENUMPROC visitar = [](HWND h, LPARAM l) -> BOOL {
    auto& rec = *reinterpret_cast<Recorrido*>(l);
    CWksManager& wks = *rec.wks;
    ++wks.m_nVentanasRecorridas;
    CSingleLock lock(wks.m_aVentanas.GetSyncObject(), TRUE);
    for (std::size_t i = 0; i < wks.m_hVentanas.size(); ++i) {
      if (wks.m_hVentanas[i] != h) continue;
      wks.m_aTrabajo.InsertAt(0, wks.m_aVentanas.GetAt(static_cast<INT_PTR>(i)));
      break;
    }
    return wks.m_aTrabajo.GetSize() < rec.buscadas;
  };
  ::EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        if (!visitar(h, l)) return FALSE;
        return ::EnumChildWindows(h, visitar, l);
      },
      reinterpret_cast<LPARAM>(&r));
  return m_aTrabajo.Snapshot();
}

CString CWksManager::RutaInventada(CDocument* pDoc, BOOL bAsignar) {
  CString nombreDoc, extension;
  if (CDocTemplate* t = pDoc ? pDoc->GetDocTemplate() : nullptr) {
    t->GetDocString(nombreDoc, CDocTemplate::docName);
    const std::vector<CString> exts = t->FilterExtensions();
    if (!exts.empty()) extension = exts.front();
  }
  CString numero;
  numero.Format("%d", m_nContadorDocumentos++);
  const CString ruta = m_strDirectorio + m_strNombre + nombreDoc + numero + extension;
  if (pDoc && bAsignar) pDoc->SetPathName(ruta, FALSE);
  return ruta;
}

CString CWksManager::ComandoDocumento(CDocument* pDoc) {
  if (!pDoc) return CString();
  // A kind whose content is its window's is written with a made-up path of its own each time and
  // appends that content.
  CString extension;
  if (CDocTemplate* t = pDoc->GetDocTemplate()) t->GetDocString(extension, CDocTemplate::filterExt);
  const TipoDocumento* propio = TipoDocumentoPorExtension(extension);
  CString ruta = propio ? CString() : pDoc->GetPathName();
  // A document that comes back from its own file is written only while that file exists: one never
  // saved, or whose save the user declined, would come back as a load error.
  extension.MakeLower();
  if (!propio && SeAbreDeSuArchivo(extension) && (ruta.IsEmpty() || !orv::FileExists(ruta.GetString())))
    return CString();
  if (ruta.IsEmpty()) ruta = RutaInventada(pDoc, propio == nullptr);
  CCmdGenerator cmd;
  cmd.NewCommand(kFormatoComando, COMANDO_DOCUMENTO, "", "", "");
  cmd.Add(CAMPO_RUTA, ruta);
  if (CFrameWnd* marco = MarcoDocumento(pDoc)) AgregarVentana(cmd, *marco);
  if (propio && propio->Comando) return cmd.GetCommand() + propio->Comando(*pDoc);
  return cmd.GetCommand();
}

CString CWksManager::ComandoVentana(CWnd* pWnd) {
  if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd())) return CString();
  if (const TipoVentana* tipo = BuscarTipoVentana(*pWnd)) {
    CCmdGenerator cmd;
    cmd.NewCommand(kFormatoComando, tipo->nComando, "", "", "");
    AgregarVentana(cmd, *pWnd);
    // The kind's own part (a ticker writes its list to a file of its own meanwhile): a kind that
    // fails leaves its window out, the others are written all the same.
    try {
      return cmd.GetCommand() + (tipo->Comando ? tipo->Comando(*pWnd) : CString());
    } catch (CException* e) {
      e->Delete();
    } catch (const std::exception&) {
    }
    return CString();
  }
  if (auto* marco = dynamic_cast<CFrameWnd*>(pWnd)) return ComandoDocumento(marco->GetActiveDocument());
  return CString();
}

void CWksManager::EscribirComandos() {
  ListarVentanasZ();
  if (!m_pArchivoComandos || !m_pArchivoComandos->IsStoring()) return;
  for (CWnd* ventana : m_aTrabajo.Snapshot()) {
    const CString comando = ComandoVentana(ventana);
    if (!comando.IsEmpty()) *m_pArchivoComandos << comando;
  }
}

BOOL CWksManager::ConfirmarComandos() {
  if (!m_pRaiz || !m_pArchivoComandos || !m_pArchivoComandos->IsStoring() || !m_streamComandos.IsStreamOpen())
    return FALSE;
  try {
    m_pArchivoComandos->Flush();
    m_streamComandos.Flush();
    const ULONGLONG longitud = m_streamComandos.GetLength();
    m_streamComandos.SeekToBegin();
    // "WksFile" is sized once and filled in one copy; an empty list leaves it empty.
    COleStreamFile destino;
    if (!destino.CreateStream(m_pRaiz, kStreamComandos,
                              CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate | CFile::modeNoTruncate))
      return FALSE;
    destino.SetLength(longitud);
    destino.SeekToBegin();
    BOOL ok = TRUE;
    if (longitud > 0) {
      ULARGE_INTEGER cb{};
      cb.QuadPart = longitud;
      ULARGE_INTEGER escritos{};
      const HRESULT hr = m_streamComandos.GetStream()->CopyTo(destino.GetStream(), cb, nullptr, &escritos);
      ok = SUCCEEDED(hr) && escritos.QuadPart == longitud;
    }
    m_streamComandos.Seek(0, CFile::end);
    destino.Close();
    return ok;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// The command stream is read to its end (no count, no end mark).
bool FinComandos(CArchive& ar, CFile& stream) { return ar.IsBufferEmpty() && stream.GetPosition() >= stream.GetLength(); }

}  // namespace

long CWksManager::ContarComandos() {
  if (!m_pArchivoComandos || !m_pArchivoComandos->IsLoading()) return 0;
  long total = 0;
  try {
    while (!FinComandos(*m_pArchivoComandos, m_streamComandos)) {
      CString comando;
      *m_pArchivoComandos >> comando;
      total += comando.GetLength();
      CCmdGenerator cmd;
      cmd.SetCommand(comando);
      if (cmd.GetIDCommand() != COMANDO_DOCUMENTO) continue;
      const CamposComando campos = LeerCampos(cmd);
      if (ExtensionMinusculas(campos.ruta) == kExtensionGrafico)
        total += CMultiGraphDoc::LongitudDatosGrafico(m_pGraficos, campos.ruta);
    }
  } catch (CException* e) {
    e->Delete();  // a cut list: LeerComandos stops at the same place
  }
  try {
    m_pArchivoComandos.reset();
    m_streamComandos.SeekToBegin();
    m_pArchivoComandos = std::make_unique<CArchive>(&m_streamComandos, CArchive::load, kBufferArchivo);
  } catch (CException* e) {
    e->Delete();
  }
  return total;
}

int CWksManager::LeerComandos() {
  m_aFallosApertura.clear();
  if (!m_pArchivoComandos || !m_pArchivoComandos->IsLoading()) return WKS_ERROR_ARCHIVO;
  int resultado = WKS_HECHO;
  try {
    if (m_streamComandos.GetLength() == 0) {
      // Nothing listed: only charts stored in the file could be brought back.
      if (!SubStorages(m_pGraficos).empty()) {
        const CString pregunta = CString(kPreguntaDefectuoso1) + m_strNombre + kPreguntaDefectuoso2;
        if (AfxMessageBox(pregunta, MB_YESNO | MB_ICONQUESTION) == IDYES) RecuperarGraficos(FALSE);
      }
    }
    while (!FinComandos(*m_pArchivoComandos, m_streamComandos)) {
      CString comando;
      *m_pArchivoComandos >> comando;
      CCmdGenerator cmd;
      cmd.SetCommand(comando);
      if (cmd.GetFormat() == kFormatoComando) {
        // The first failure is the pass's result; the other windows still open.
        const int r = AbrirVentanaComando(comando);
        if (r != WKS_HECHO && resultado == WKS_HECHO) resultado = r;
      }
      AvanzarProgreso(comando.GetLength());
    }
  } catch (CException* e) {
    e->Delete();  // a list cut short: the windows opened so far stay
  }
  m_bModificado = false;
  return resultado;
}

int CWksManager::AbrirVentanaComando(const CString& comando) {
  CCmdGenerator cmd;
  cmd.SetCommand(comando);
  const int id = cmd.GetIDCommand();
  CamposComando campos = LeerCampos(cmd);

  // What the window and its document say while they come back is kept for the summary.
  CapturaAvisos avisos;
  const auto fallo = [&](const CString& motivo) {
    CString texto = avisos.Textos();
    if (texto.IsEmpty()) {
      texto = campos.ruta.IsEmpty() ? CString(motivo) : orv::TextoErrorApertura(campos.ruta, motivo);
    }
    m_aFallosApertura.push_back(texto);
    return WKS_ERROR_DOCUMENTO;
  };

  CWnd* ventana = nullptr;
  CDocument* doc = nullptr;
  bool grafico = false;
  const TipoVentana* tipo = nullptr;
  switch (id) {
    case COMANDO_DOCUMENTO: {
      const CString ext = ExtensionMinusculas(campos.ruta);
      if (const TipoDocumento* propio = TipoDocumentoPorExtension(ext)) {
        // Made anew from what the command carries.
        doc = propio->Abrir(comando);
      } else if (!EsTipoDocumentoWorkspace(ext)) {
        return fallo(kMotivoTipoDesconocido);
      } else if (ext == kExtensionGrafico) {
        // An empty chart, invisible, which then loads from the path (inside the workspace or any
        // chart file on disk).
        CDocTemplate* t = PlantillaGraficos();
        if (!t) return fallo(kMotivoTipoDesconocido);
        doc = t->OpenDocumentFile(nullptr, FALSE);
        grafico = true;
      } else if (CDocTemplate* t = PlantillaPorExtension(ext)) {
        // The information page is made anew; the other kinds open their file, which must be there.
        if (ext == kExtensionInformacion) doc = t->OpenDocumentFile(nullptr, FALSE);
        else if (!orv::PathExists(campos.ruta.GetString())) return fallo(orv::MotivoApertura(orv::FalloApertura::NoExiste));
        else doc = t->OpenDocumentFile(campos.ruta, FALSE);
      }
      if (!doc) return fallo(kMotivoNoAbierto);
      ventana = MarcoDocumento(doc);
      // A frame made hidden has not had its views' first update (a chart's comes with its load):
      // the views show their document now, as an open that shows its frame does.
      if (!grafico && ventana) ventana->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
      break;
    }
    case COMANDO_VISOR:
    case COMANDO_POSICIONES:
    case COMANDO_TICKER:
      tipo = TipoPorComando(id);
      if (!tipo || !m_pAnfitrion) return fallo(kMotivoVentanaNoCreada);
      ventana = m_pAnfitrion->CrearVentanaComando(id);
      if (!ventana) return fallo(kMotivoVentanaNoCreada);
      if (id == COMANDO_POSICIONES) campos.visible = TRUE;  // the positions dialog always shows
      break;
    default:
      return WKS_HECHO;
  }
  const HWND hWnd = ventana ? ventana->GetSafeHwnd() : nullptr;
  if (hWnd) {
    if (campos.posicion) ventana->SetWindowPlacement(&*campos.posicion);
    ventana->ShowWindow(SW_HIDE);
  }

  // The window takes its contents while hidden; one that fails goes again.
  BOOL ok = TRUE;
  if (tipo) {
    try {
      ok = tipo->AplicarComando ? tipo->AplicarComando(*ventana, comando) : TRUE;
    } catch (CException* e) {
      e->Delete();
      ok = FALSE;
    } catch (const std::exception&) {
      ok = FALSE;
    }
  } else if (grafico) {
    ok = doc->OnOpenDocument(campos.ruta);
    if (ok) doc->SetPathName(campos.ruta, FALSE);
  }
  if (!ok) {
    if (::IsWindow(hWnd)) DesRegistrar(ventana);
    CerrarVentana(hWnd);
    return fallo(tipo ? kMotivoVentanaNoCreada : kMotivoNoAbierto);
  }
  avisos.Mostrar();
  // Shown as the placement left it (a maximised window stays maximised).
  if (::IsWindow(hWnd)) ventana->ShowWindow(campos.visible ? SW_SHOW : SW_HIDE);
  return WKS_HECHO;
}

CString CWksManager::TextoFallosApertura() const {
  CString texto = TextoAvisoGuardar(WKS_ERROR_DOCUMENTO, m_strNombre);
  for (const CString& f : m_aFallosApertura) texto += "\n\n" + f;
  return texto;
}

void CWksManager::RecuperarGraficos(BOOL bSoloAusentes) {
  for (const CString& nombre : SubStorages(m_pGraficos)) {
    if (bSoloAusentes && HayGraficoAbierto(nombre)) continue;
    AbrirVentanaComando(ComandoRecuperado(nombre));
  }
}

// ---------------------------------------------------------------------------------------------
// Save warnings

CString CWksManager::TextoAvisoGuardar(int nResultado, const CString& nombre) {
  UINT id = 0;
  switch (nResultado) {
    case WKS_HECHO: id = IDS_WKS_SIN_ERROR; break;
    case WKS_NOMBRE_NO_VALIDO: id = IDS_WKS_NOMBRE_NO_VALIDO; break;
    case WKS_ERROR_ARCHIVO: id = IDS_WKS_ERROR_INTERNO; break;
    case WKS_ERROR_DOCUMENTO: id = IDS_WKS_ERROR_CARGANDO_DOCUMENTOS; break;
    case WKS_ERROR_GUARDANDO_DOCUMENTOS: id = IDS_WKS_ERROR_SALVANDO_DOCUMENTOS; break;
    case WKS_NO_GUARDADO: id = IDS_WKS_ERROR_SALVANDO; break;
    case WKS_SIN_WORKSPACE: id = IDS_WKS_ERROR_CARGANDO; break;
    case WKS_SIN_NOMBRE: id = IDS_WKS_INESPERADO; break;
    default: {
      const DWORD ultimo = GetLastError();
      if (ultimo != 0 && orv::HasSystemErrorText(ultimo)) return CString(orv::SystemErrorText(ultimo).c_str());
      id = IDS_WKS_INESPERADO;
    }
  }
  CString texto;
  AfxFormatString1(texto, id, nombre);
  return texto;
}
