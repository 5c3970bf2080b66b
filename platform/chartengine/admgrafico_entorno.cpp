// The chart's look (its environment): the fields it takes in the engine record, the look new
// charts start with (a stream of the configuration storage), the environment pages of the shared
// property editor, and the wiring of that editor and of the object manager bar to the objects.
//
// The stream "EntornoGrafico" of the configuration storage holds a command string: the version
// field, then the look's fields. It is read when an engine is made and written when the user
// accepts the environment pages with "use as default for new charts" ticked. A stream that cannot
// be read whole, is too long, lacks the version or holds a bad value gives the built-in look (and
// is logged); nothing of it is half taken.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/codepage.h"
#include "chartengine/admgrafico.h"
#include "chartengine/camposmotor.h"
#include "chartengine/ogmanagerbar.h"
#include "propertyeditor/editorpropiedades.h"
#include "storage/storage.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"

namespace {

constexpr const char* kStreamEntorno = "EntornoGrafico";
constexpr int kVersionEntorno = 1;
constexpr ULONG kMaxBytesEntorno = 4096;
constexpr int kMaxBarrasExtras = 500;
constexpr int kMinDecimas = 40, kMaxDecimas = 400;

using namespace orv::motor;

// A font face: 1 to 31 bytes, no control characters.
bool NombreFuente(const CString& texto) {
  if (texto.IsEmpty() || texto.GetLength() >= LF_FACESIZE) return false;
  for (int i = 0; i < texto.GetLength(); ++i)
    if (static_cast<unsigned char>(texto[i]) < 0x20) return false;
  return true;
}

}  // namespace

// ---- the look as command fields ---------------------------------------------------------------

CString CAdministradorGrafico::ComandoEntorno(const tagENTORNO_GRAFICO& e) {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_BARRAS_EXTRAS, e.BarrasExtras);
  cmd.Add(CAMPO_COLOR_FONDO, static_cast<unsigned long>(e.Fondo));
  cmd.Add(CAMPO_COLOR_REJILLA, static_cast<unsigned long>(e.Rejilla));
  cmd.Add(CAMPO_COLOR_TEXTO_ESCALA, static_cast<unsigned long>(e.TextoEscala));
  cmd.Add(CAMPO_COLOR_CRUZ, static_cast<unsigned long>(e.Cruz));
  cmd.Add(CAMPO_MOSTRAR_REJILLA, e.MostrarRejilla ? 1 : 0);
  cmd.Add(CAMPO_FUENTE, e.Fuente);
  cmd.Add(CAMPO_DECIMAS_PUNTO, e.DecimasPunto);
  cmd.Add(CAMPO_PESO, e.Peso);
  cmd.Add(CAMPO_CURSIVA, e.Cursiva ? 1 : 0);
  return cmd.GetCommand();
}

BOOL CAdministradorGrafico::LeerComandoEntorno(const CString& texto, tagENTORNO_GRAFICO& entorno) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  tagENTORNO_GRAFICO e = entorno;
  int pos = 0;
  CString id, valor;
  bool bien = true;
  auto entero = [&](long long minimo, long long maximo, auto& destino) {
    long long v = 0;
    bien = LeerEntero(valor, minimo, maximo, v);
    if (bien) destino = static_cast<std::remove_reference_t<decltype(destino)>>(v);
  };
  while (bien && cmd.GetNextCampo(pos, id, valor)) {
    switch (orv::AtoI(id.GetString())) {
      case CAMPO_BARRAS_EXTRAS: entero(0, kMaxBarrasExtras, e.BarrasExtras); break;
      case CAMPO_COLOR_FONDO: entero(0, 0xFFFFFF, e.Fondo); break;
      case CAMPO_COLOR_REJILLA: entero(0, 0xFFFFFF, e.Rejilla); break;
      case CAMPO_COLOR_TEXTO_ESCALA: entero(0, 0xFFFFFF, e.TextoEscala); break;
      case CAMPO_COLOR_CRUZ: entero(0, 0xFFFFFF, e.Cruz); break;
      case CAMPO_MOSTRAR_REJILLA: entero(0, 1, e.MostrarRejilla); break;
      case CAMPO_FUENTE:
        bien = NombreFuente(valor);
        if (bien) e.Fuente = valor;
        break;
      case CAMPO_DECIMAS_PUNTO: entero(kMinDecimas, kMaxDecimas, e.DecimasPunto); break;
      case CAMPO_PESO: entero(1, 1000, e.Peso); break;
      case CAMPO_CURSIVA: entero(0, 1, e.Cursiva); break;
      default: break;  // not a field of the look
    }
  }
  if (!bien) return FALSE;
  entorno = e;
  return TRUE;
}

// ---- the look of new charts ---------------------------------------------------------------------

tagENTORNO_GRAFICO CAdministradorGrafico::LeerEntornoPredeterminado(IStorage* pConfig) {
  // Without a stored look, the built-in one with the class-wide empty bars.
  tagENTORNO_GRAFICO original;
  original.BarrasExtras = m_nBarrasExtras;
  if (pConfig == nullptr) return original;
  IStream* stream = nullptr;
  if (FAILED(pConfig->OpenStream(kStreamEntorno, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)) ||
      stream == nullptr)
    return original;  // none stored yet
  std::string bytes(kMaxBytesEntorno + 1, '\0');
  ULONG leidos = 0;
  const HRESULT hr = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &leidos);
  stream->Release();
  bytes.resize(leidos);
  tagENTORNO_GRAFICO e = original;
  bool bien = !FAILED(hr) && leidos > 0 && leidos <= kMaxBytesEntorno;
  if (bien) {
    const CString texto(bytes.c_str());
    CCmdGenerator cmd;
    cmd.SetCommand(texto);
    int pos = 0;
    CString id, valor;
    long long version = 0;
    while (cmd.GetNextCampo(pos, id, valor))
      if (orv::AtoI(id.GetString()) == CAMPO_VERSION && !LeerEntero(valor, 1, 1000, version)) break;
    bien = version == kVersionEntorno && LeerComandoEntorno(texto, e);
  }
  if (!bien) {
    TRACE_ERROR("Gráfico: el entorno predeterminado guardado no es válido; se usa el de origen.");
    return original;
  }
  return e;
}

BOOL CAdministradorGrafico::GuardarEntornoPredeterminado(IStorage* pConfig, const tagENTORNO_GRAFICO& entorno) {
  if (pConfig == nullptr) return FALSE;
  CCmdGenerator cmd;
  cmd.Add(CAMPO_VERSION, kVersionEntorno);
  const CString texto = cmd.GetCommand() + ComandoEntorno(entorno);
  IStream* stream = nullptr;
  HRESULT hr = pConfig->CreateStream(kStreamEntorno, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  ULONG escritos = 0;
  const auto n = static_cast<ULONG>(texto.GetLength());
  if (!FAILED(hr) && stream != nullptr) hr = stream->Write(texto.GetString(), n, &escritos);
  if (stream != nullptr) stream->Release();
  if (!FAILED(hr)) hr = pConfig->Commit(0);
  if (FAILED(hr) || escritos != n) {
    TRACE_ERROR("Gráfico: no se pudo guardar el entorno predeterminado.");
    return FALSE;
  }
  return TRUE;
}

void CAdministradorGrafico::SetEntorno(const tagENTORNO_GRAFICO& entorno) {
  m_Entorno = entorno;
  LOGFONT lf{};
  orv::SetTextField(lf.lfFaceName, entorno.Fuente);
  lf.lfHeight = entorno.DecimasPunto;
  lf.lfWeight = entorno.Peso;
  lf.lfItalic = entorno.Cursiva ? 1 : 0;
  m_Fuente.DeleteObject();
  m_Fuente.CreatePointFontIndirect(&lf);
  m_Eje.SetBarrasExtras(entorno.BarrasExtras);
  ActualizarGrafico();
}

// ---- the environment pages --------------------------------------------------------------------------

CEntornoEP::~CEntornoEP() { CEditorPropiedades::OlvidarObjeto(this); }

void CEntornoEP::Mostrar(CEditorPropiedades* pEditor, BOOL bMostrar) {
  tagENTORNO_GRAFICO e = m_pMotor->GetEntorno();
  e.BarrasExtras = m_pMotor->GetEje().GetBarrasExtras();
  m_aAtributos.RemoveAll();
  auto fila = [this](const char* etiqueta, int pagina, int tipo, auto&& rellenar) {
    st_Atributo a;
    a.strEtiqueta = etiqueta;
    a.nPagina = pagina;
    a.nTipo = tipo;
    rellenar(a);
    return m_aAtributos.Add(a);
  };
  m_nFilaFondo = fila("Color de fondo", 0, ATRIB_COLOR, [&](st_Atributo& a) { a.crColor = e.Fondo; });
  m_nFilaPredeterminado = fila("Predeterminado", 0, ATRIB_CHECK, [](st_Atributo& a) {
    a.check = {0, "Usar este entorno en los gráficos nuevos"};
  });
  m_nFilaRejilla = fila("Rejilla", 1, ATRIB_CHECK, [&](st_Atributo& a) {
    a.check = {e.MostrarRejilla ? 1 : 0, "Mostrar la rejilla"};
  });
  m_nFilaColorRejilla = fila("Color de la rejilla", 1, ATRIB_COLOR, [&](st_Atributo& a) { a.crColor = e.Rejilla; });
  m_nFilaFuente = fila("Texto de las escalas", 2, ATRIB_FUENTE, [&](st_Atributo& a) {
    orv::SetTextField(a.fuente.lf.lfFaceName, e.Fuente);
    a.fuente.lf.lfWeight = e.Peso;
    a.fuente.lf.lfItalic = e.Cursiva ? 1 : 0;
    a.fuente.nPuntos = e.DecimasPunto;
    a.fuente.crColor = e.TextoEscala;
  });
  m_nFilaCruz = fila("Color de la cruz", 3, ATRIB_COLOR, [&](st_Atributo& a) { a.crColor = e.Cruz; });
  m_nFilaBarras = fila("Barras vacías a la derecha", 4, ATRIB_ENTERO, [&](st_Atributo& a) {
    a.entero.nValor = e.BarrasExtras;
    a.entero.nMinimo = 0;
    a.entero.nMaximo = kMaxBarrasExtras;
  });
  if (pEditor == nullptr) return;
  pEditor->RemoveAll();
  pEditor->SetCaption("Entorno del gráfico");
  pEditor->SetObjectParent(this);
  for (const char* pagina : {"Fondo", "Rejilla", "Escalas", "Cruz", "Barras"}) pEditor->NewPage(pagina, 0);
  pEditor->SetArrayAtributos(&m_aAtributos);
  pEditor->SetPaginaActiva(0);
  if (bMostrar && pEditor->GetSafeHwnd() != nullptr) pEditor->ShowWindow(SW_SHOW);
}

void CEntornoEP::OnAceptarEP(UINT, LPARAM) {
  if (m_aAtributos.GetSize() <= m_nFilaBarras || m_nFilaBarras < 0) return;
  tagENTORNO_GRAFICO e = m_pMotor->GetEntorno();
  e.Fondo = m_aAtributos.GetAt(m_nFilaFondo).crColor & 0xFFFFFF;
  e.MostrarRejilla = m_aAtributos.GetAt(m_nFilaRejilla).check.nValor != 0;
  e.Rejilla = m_aAtributos.GetAt(m_nFilaColorRejilla).crColor & 0xFFFFFF;
  const st_Fuente f = m_aAtributos.GetAt(m_nFilaFuente).fuente;
  // A face or size the editor could not give keeps the chart's.
  if (const CString cara = orv::GetTextField(f.lf.lfFaceName); NombreFuente(cara)) e.Fuente = cara;
  if (f.nPuntos >= kMinDecimas && f.nPuntos <= kMaxDecimas) e.DecimasPunto = f.nPuntos;
  if (f.lf.lfWeight > 0 && f.lf.lfWeight <= 1000) e.Peso = static_cast<int>(f.lf.lfWeight);
  e.Cursiva = f.lf.lfItalic != 0;
  e.TextoEscala = f.crColor & 0xFFFFFF;
  e.Cruz = m_aAtributos.GetAt(m_nFilaCruz).crColor & 0xFFFFFF;
  e.BarrasExtras = std::clamp(m_aAtributos.GetAt(m_nFilaBarras).entero.nValor, 0, kMaxBarrasExtras);
  m_pMotor->SetEntorno(e);
  m_pMotor->SetModificado(1);
  if (m_aAtributos.GetAt(m_nFilaPredeterminado).check.nValor != 0)
    CAdministradorGrafico::GuardarEntornoPredeterminado(m_pMotor->m_pConfig, e);
}

int CAdministradorGrafico::OnMostrarPropiedadesEntorno(int bMostrar, int bReconstruir) {
  if (m_pEditor == nullptr) return 0;
  if (bReconstruir || m_pEditor->GetObjectParent() != m_pEntornoEP.get())
    m_pEntornoEP->Mostrar(m_pEditor, bMostrar);
  else if (bMostrar && m_pEditor->GetSafeHwnd() != nullptr)
    m_pEditor->ShowWindow(SW_SHOW);
  return 1;
}

// ---- the property editor and the object manager bar ----------------------------------------------

void CAdministradorGrafico::SetEditorPropiedades(CEditorPropiedades* pEditor) {
  m_pEditor = pEditor;
  for (auto& o : m_Propios) o->SetEditorPropiedades(pEditor);
}

int CAdministradorGrafico::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (m_pSeleccionado == nullptr || m_pEditor == nullptr) return 0;
  m_pSeleccionado->SetEditorPropiedades(m_pEditor);
  return m_pSeleccionado->OnMostrarPropiedades(bMostrar, bReconstruir);
}

BOOL CAdministradorGrafico::IsEditorPropiedadesVisible() {
  return m_pEditor != nullptr && m_pEditor->GetSafeHwnd() != nullptr && m_pEditor->IsWindowVisible() ? TRUE : FALSE;
}

BOOL CAdministradorGrafico::MostrarAlertasSeleccionado() {
  CObjetoGrafico* o = m_pSeleccionado;
  if (o == nullptr || m_pEditor == nullptr || !o->OfreceAlertas()) return FALSE;
  o->SetEditorPropiedades(m_pEditor);
  // Built and shown at once (an object may build its pages only when they are shown).
  o->OnMostrarPropiedades(1, 1);
  // The alert page is the one of the object's first alert row (the retracements and the fans have
  // one per line).
  CArrayAtributos* filas = o->GetAtributos();
  const int fila = o->GetFilaAlertas();
  if (filas == nullptr || fila < 0 || fila >= filas->GetSize() || (*filas)[fila].nTipo != ATRIB_INTERRUPTORES)
    return FALSE;
  m_pEditor->SetPaginaActiva((*filas)[fila].nPagina);
  if (m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  return TRUE;
}

CObjetoGrafico* CAdministradorGrafico::ObjetoDeLineaOGManager(int nLinea) {
  if (nLinea < 0) return nullptr;
  int linea = 0;
  for (auto& v : m_Ventanas) {
    if (linea++ == nLinea) return nullptr;  // the pane's own line
    for (CObjetoGrafico* o : v->GetObjetos())
      if (linea++ == nLinea) return o;
  }
  return nullptr;
}

void CAdministradorGrafico::OnOGManagerSeleccion(int nLinea) {
  if (CObjetoGrafico* o = ObjetoDeLineaOGManager(nLinea)) SeleccionarObjeto(o);
}

void CAdministradorGrafico::OnOGManagerDobleClic(int nLinea) {
  CObjetoGrafico* o = ObjetoDeLineaOGManager(nLinea);
  if (o == nullptr) return;
  SeleccionarObjeto(o);
  OnMostrarPropiedades(1, 1);
}

void CAdministradorGrafico::OnOGManagerSuprimir(int nLinea) {
  if (CObjetoGrafico* o = ObjetoDeLineaOGManager(nLinea)) BorrarObjetoUsuario(o);
}
