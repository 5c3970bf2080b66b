// What the chart does for the view's commands beyond drawing: the bar under a point for a data
// correction, another symbol in a price series (from the main frame's table spin button or from
// the drop-down list over the chart), the panels of the registry's roles, a trading system's gain
// lines, and the errors of user calculations waiting to be shown.
#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/msgbox.h"
#include "base/variant.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/simbolotabla.h"
#include "ui/core/cmdtarget.h"
#include "ui/controls/controls.h"
#include "ui/controls/ctrlconst.h"
#include "ui/docview/view.h"
#include "yrbcore/simbolo.h"

// ---- errors of user calculations -----------------------------------------------------------------------

CArrayVBAError CAdministradorGrafico::m_aVBAError;

void CArrayVBAError::Add(const CString& strError) {
  std::lock_guard<std::mutex> bloqueo(m_mutex);
  m_Errores.push_back(strError);
}

int CArrayVBAError::GetCount() const {
  std::lock_guard<std::mutex> bloqueo(m_mutex);
  return static_cast<int>(m_Errores.size());
}

std::vector<CString> CArrayVBAError::GetErrores() const {
  std::lock_guard<std::mutex> bloqueo(m_mutex);
  return m_Errores;
}

void CArrayVBAError::ReportError() {
  std::vector<CString> errores;
  {
    std::lock_guard<std::mutex> bloqueo(m_mutex);
    errores.swap(m_Errores);
  }
  if (errores.empty()) return;
  CString texto = errores.size() == 1 ? "Error en un cálculo de usuario:\n" : "Errores en cálculos de usuario:\n";
  for (const CString& e : errores) texto += "\n" + e;
  AfxMessageBox(texto, MB_OK | MB_ICONERROR);
}

// ---- the bar under a point ----------------------------------------------------------------------------

int CAdministradorGrafico::GetDBInfoFromCursor(CPoint point, CString& strSimbolo, int& nTipoBase, long& lFecha,
                                               long& lHora) {
  strSimbolo.Empty();
  nTipoBase = 0;
  lFecha = lHora = 0;
  CObjetoGrafico* rep = GetObjectRepFDS();
  CVentanaGrafico* v = VentanaDeObjeto(rep);
  if (rep == nullptr || v == nullptr || !v->GetRectDibujo().PtInRect(point)) return 0;
  CFuenteDatos* serie = rep->GetFuente();
  const tagSIMBOLO* simbolo = serie->GetSimbolo(0);
  if (simbolo == nullptr) return 0;
  PrepararEscalas();
  const long posicion = m_Eje.BarraDeX(point.x);
  const long barra = BarraDeFuente(serie, posicion);
  if (barra < 0) return 0;
  const CString codigo = orv::GetTextField(simbolo->Codigo);
  if (codigo.IsEmpty()) return 0;
  strSimbolo = codigo;
  switch (serie->GetTipoFuente()) {
    case FUENTE_INTRADIARIA: nTipoBase = 0; break;
    case FUENTE_DIARIA: nTipoBase = 1; break;
    default: nTipoBase = 2; break;
  }
  lFecha = serie->GetDatos(static_cast<int>(barra), CAMPO_FECHA, 0).GetInt();
  lHora = serie->GetDatos(static_cast<int>(barra), CAMPO_HORA, 0).GetInt();
  return 1;
}

// ---- another symbol ---------------------------------------------------------------------------------

CFuenteDatos* CAdministradorGrafico::PedirSerie(const CString& strCodigo, int nUnidades, int nTipo) {
  int indice = -1;
  if (m_pAdmFuentes != nullptr && !strCodigo.IsEmpty()) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = orv::BstrFromUtf8(strCodigo.GetString());
    indice = m_pAdmFuentes->SolicitarFuenteClave(v, nUnidades, nTipo, COleDateTime(), COleDateTime(), -1,
                                                 SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
  }
  CFuenteDatos* serie = indice >= 0 ? m_pAdmFuentes->GetFuente(indice) : nullptr;
  if (serie == nullptr) {
    CString aviso;
    aviso.Format("No se pudo cargar la serie de «%s».", strCodigo.GetString());
    AfxMessageBox(aviso, MB_OK | MB_ICONWARNING);
  }
  return serie;
}

int CAdministradorGrafico::CargarSimbolo(const CString& strCodigo, int nSerie) {
  CFuenteDatos* vieja = nSerie < 0 ? GetSerie(0) : GetSerie(nSerie);
  if (vieja == nullptr || m_pAdmFuentes == nullptr || strCodigo.IsEmpty()) return 0;
  const tagSIMBOLO* actual = vieja->GetSimbolo(0);
  if (actual != nullptr && orv::GetTextField(actual->Codigo) == strCodigo) return 1;
  CFuenteDatos* nueva = PedirSerie(strCodigo, std::max(1, vieja->GetCompresion()), vieja->GetTipoCompresion());
  if (nueva == nullptr) return 0;
  const int indiceViejo = vieja->GetIDFuente();
  ++m_nBloqueo;
  ReemplazarFuente(vieja, nueva);
  m_pAdmFuentes->LiberarFuente(indiceViejo);
  ReconstruirEspacioVirtual();
  m_pAdmFuentes->CalcularConDependientes(nueva->GetIDFuente(), 0, std::max(0, nueva->GetTotalDatos(0) - 1),
                                         YRB_MODO_TOTAL, FALSE);
  --m_nBloqueo;
  // The scale labels take the new symbol's decimals.
  for (auto& o : m_Propios) {
    if (o->GetFuente() != nueva) continue;
    if (const tagSIMBOLO* s = nueva->GetSimbolo(0); s != nullptr && s->Decimales >= 0 && s->Decimales <= 10)
      if (CVentanaGrafico* v = VentanaDeObjeto(o.get())) v->GetEscala()->SetDecimales(s->Decimales);
    o->OnChangeEV(0);
  }
  m_Eje.MostrarUltimas();
  SetModificado(1);
  ActualizarOGManager();
  ActualizarGrafico();
  return 1;
}

int CAdministradorGrafico::CargarSimboloBySpin(tagSimboloTabla* pSimbolo, int nSerie) {
  return pSimbolo != nullptr ? CargarSimbolo(pSimbolo->Codigo, nSerie) : 0;
}

namespace {

std::mutex g_mutexSimbolos;
CAdministradorGrafico::FuenteSimbolos& FuenteSimbolosRegistrada() {
  static CAdministradorGrafico::FuenteSimbolos fuente;
  return fuente;
}

// The drop-down list of symbols: it tells the engine when the user chose or left it.
class CComboSimbolos : public CComboBox {
public:
  explicit CComboSimbolos(CAdministradorGrafico* pMotor) : m_pMotor(pMotor) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND) {
      switch (HIWORD(wParam)) {
        case CBN_SELENDOK: m_pMotor->CerrarComboSimbolos(TRUE); return TRUE;
        case CBN_SELENDCANCEL:
        case CBN_KILLFOCUS: m_pMotor->CerrarComboSimbolos(FALSE); return TRUE;
        default: break;
      }
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
  }

private:
  CAdministradorGrafico* m_pMotor;
};

constexpr UINT kIdComboSimbolos = 0x7F10;

}  // namespace

namespace {

CAdministradorGrafico::FuenteMercado& FuenteMercadoRegistrada() {
  static CAdministradorGrafico::FuenteMercado fuente;
  return fuente;
}

// The explorer's view of the chart's bar axis.
class CTablaEVMotor : public CTableEVAbstract {
public:
  explicit CTablaEVMotor(CAdministradorGrafico* pMotor) : m_pMotor(pMotor) {}
  long GetNumPosiciones() override { return m_pMotor->GetEspacioVirtual()->GetTotalBarrasEV(); }
  long GetFecha(long lPosicion) override { return m_pMotor->GetFechaFinEV(lPosicion); }
  long GetHora(long lPosicion) override { return m_pMotor->GetHoraFinEV(lPosicion); }

private:
  CAdministradorGrafico* m_pMotor;
};

}  // namespace

void CAdministradorGrafico::SetFuenteMercado(FuenteMercado fuente) {
  std::lock_guard<std::mutex> bloqueo(g_mutexSimbolos);
  FuenteMercadoRegistrada() = std::move(fuente);
}

int CAdministradorGrafico::GetSimbolosMercado(const CString& mercado, std::vector<tagSIMBOLO>& lista) {
  FuenteMercado fuente;
  {
    std::lock_guard<std::mutex> bloqueo(g_mutexSimbolos);
    fuente = FuenteMercadoRegistrada();
  }
  lista = fuente ? fuente(this, mercado) : std::vector<tagSIMBOLO>();
  return static_cast<int>(lista.size());
}

CTableEVAbstract* CAdministradorGrafico::GetTablaEV() {
  if (!m_pTablaEV) m_pTablaEV = std::make_unique<CTablaEVMotor>(this);
  return m_pTablaEV.get();
}

void CAdministradorGrafico::SetFuenteSimbolos(FuenteSimbolos fuente) {
  std::lock_guard<std::mutex> bloqueo(g_mutexSimbolos);
  FuenteSimbolosRegistrada() = std::move(fuente);
}

BOOL CAdministradorGrafico::DesplegarComboSimbolosWnd(int x, int y) {
  CFuenteDatos* serie = GetSerie(0);
  if (serie == nullptr || m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return FALSE;
  const tagSIMBOLO* actual = serie->GetSimbolo(0);
  FuenteSimbolos fuente;
  {
    std::lock_guard<std::mutex> bloqueo(g_mutexSimbolos);
    fuente = FuenteSimbolosRegistrada();
  }
  if (!fuente || actual == nullptr) return FALSE;
  const std::vector<tagSIMBOLO_LISTA> simbolos = fuente(this, orv::GetTextField(actual->DataVendor));
  if (simbolos.empty()) return FALSE;
  const CString codigoActual = orv::GetTextField(actual->Codigo);
  if (x < 0 || y < 0) {
    const CRect d = GetVentana(0)->GetRectDibujo();
    x = d.left + 4;
    y = d.top + 4;
  }
  // A list shown before is taken away first.
  m_pComboSimbolos.reset();
  auto combo = std::make_unique<CComboSimbolos>(this);
  if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(x, y, x + 220, y + 300), m_pView,
                     kIdComboSimbolos))
    return FALSE;
  for (const tagSIMBOLO_LISTA& s : simbolos) {
    const int i = combo->AddString(s.Nombre.IsEmpty() ? s.Codigo.GetString() : (s.Codigo + "  " + s.Nombre).GetString());
    if (s.Codigo == codigoActual) combo->SetCurSel(i);
  }
  m_CodigosCombo.clear();
  for (const tagSIMBOLO_LISTA& s : simbolos) m_CodigosCombo.push_back(s.Codigo);
  combo->SetFocus();
  combo->ShowDropDown(TRUE);
  m_pComboSimbolos = std::move(combo);
  return TRUE;
}

void CAdministradorGrafico::CerrarComboSimbolos(BOOL bAceptar) {
  if (GetComboSimbolos() == nullptr) return;
  const int elegido = m_pComboSimbolos->GetCurSel();
  // Hidden now, destroyed with the next list or the chart: its own notification is still running.
  m_pComboSimbolos->ShowWindow(SW_HIDE);
  if (bAceptar && elegido >= 0 && elegido < static_cast<int>(m_CodigosCombo.size()))
    CargarSimbolo(m_CodigosCombo[static_cast<std::size_t>(elegido)], 0);
}

CComboBox* CAdministradorGrafico::GetComboSimbolos() const {
  // Shown: not hidden since it was made (its own style, whether or not the view is on screen).
  return m_pComboSimbolos && m_pComboSimbolos->GetSafeHwnd() != nullptr && (m_pComboSimbolos->GetStyle() & WS_VISIBLE)
             ? m_pComboSimbolos.get()
             : nullptr;
}

// ---- objects made outside the engine ------------------------------------------------------------------

int CAdministradorGrafico::RegistrarObjeto(CObjetoGrafico* pObjeto, int nFlag) {
  if (pObjeto == nullptr) return 0;
  if (VentanaDeObjeto(pObjeto) != nullptr) return 1;  // already in the chart
  // Its own pane when it is one of this chart's; else the pane nFlag, else the active one.
  int iv = GetIndiceVentana(dynamic_cast<CVentanaGrafico*>(pObjeto->GetVentanaPadre()));
  if (iv < 0) iv = GetVentana(nFlag) != nullptr ? nFlag : m_nVentanaActiva;
  if (GetVentana(iv) == nullptr) return 0;
  InsertarObjeto(pObjeto, iv);
  SetModificado(1);
  return 1;
}

int CAdministradorGrafico::DesRegistrarObjeto(CObjetoGrafico* pObjeto, int) {
  CVentanaGrafico* v = VentanaDeObjeto(pObjeto);
  if (v == nullptr) return 0;
  auto& l = v->GetObjetos();
  l.erase(std::remove(l.begin(), l.end(), pObjeto), l.end());
  if (m_pSeleccionado == pObjeto) m_pSeleccionado = nullptr;
  if (m_pCapturado == pObjeto) m_pCapturado = nullptr;
  if (m_pDibujando == pObjeto) m_pDibujando = nullptr;
  if (ClaseObjeto(pObjeto) == CLASE_OBJ_SERIE) {
    m_Series.erase(std::remove(m_Series.begin(), m_Series.end(), pObjeto->GetFuente()), m_Series.end());
    PublicarSeries();
  }
  if (pObjeto->GetParentObjectYrb() == this) pObjeto->SetParentObjectYrb(nullptr);
  m_Altas.erase(pObjeto);
  // The caller owns it again: it leaves the engine's list without being deleted.
  auto it = std::find_if(m_Propios.begin(), m_Propios.end(), [&](const auto& p) { return p.get() == pObjeto; });
  if (it != m_Propios.end()) {
    it->release();
    m_Propios.erase(it);
  }
  v->SetSucia();
  SetModificado(1);
  ActualizarOGManager();
  Invalidar();
  return 1;
}

void CAdministradorGrafico::Refrescar(CDC* pDC) {
  // An object moved by its tracker: its pane (every pane when none is taking the mouse) is drawn
  // again into the images and the picture goes into the DC at once.
  CObjetoGrafico* activo = m_pCapturado != nullptr ? m_pCapturado : m_pSeleccionado;
  CVentanaGrafico* v = VentanaDeObjeto(activo);
  for (auto& up : m_Ventanas)
    if (v == nullptr || up.get() == v) up->SetSucia();
  if (pDC != nullptr && pDC->GetSafeHdc() != nullptr)
    RePintar(pDC);
  else
    Invalidar(v != nullptr ? &v->GetArea() : nullptr);
}

// ---- panels of the registry's roles ----------------------------------------------------------------------

CObjetoGrafico* CAdministradorGrafico::InsertarRol(int nRol, CFuenteDatos* pFuente) {
  const int tipo = CRegistroObjetos::Instancia().GetTipoRol(nRol);
  const int iv = GetVentana(m_nVentanaActiva) != nullptr ? m_nVentanaActiva : 0;
  CVentanaGrafico* v = GetVentana(iv);
  if (tipo < 0 || v == nullptr) return nullptr;
  if (pFuente == nullptr && !m_Series.empty()) pFuente = m_Series.front();
  // Over the middle of the drawing area, half its width and height.
  const CRect d = v->GetRectDibujo();
  CRect rc(d.left + d.Width() / 4, d.top + d.Height() / 4, d.right - d.Width() / 4, d.bottom - d.Height() / 4);
  CObjetoGrafico* o = CRegistroObjetos::Instancia().Crear(tipo, &rc, v, this, pFuente, nullptr, v->GetEscala(), 0);
  if (o == nullptr) return nullptr;
  o->SetDibujando(FALSE);
  InsertarObjeto(o, iv);
  o->InitInstance();
  SeleccionarObjeto(o);
  SetModificado(1);
  return o;
}

CObjetoGrafico* CAdministradorGrafico::NuevaLista(int nModo, CString strRuta) {
  if (nModo == 0 && strRuta.IsEmpty()) {
    // Drawn by the user: armed only when a class is there to draw.
    if (CRegistroObjetos::Instancia().GetTipoRol(ROL_TABLA) < 0) return nullptr;
    SetHerrDibActiva(0, 0);
    m_nRolPendiente = ROL_TABLA;
    return nullptr;
  }
  CObjetoGrafico* o = InsertarRol(ROL_TABLA, nullptr);
  if (o != nullptr && !strRuta.IsEmpty()) o->OnMessageGDI(kMensajeAbrirTabla, reinterpret_cast<LPARAM>(&strRuta));
  return o;
}

CObjetoGrafico* CAdministradorGrafico::NuevoTicker() { return InsertarRol(ROL_TICKER, nullptr); }

CObjetoGrafico* CAdministradorGrafico::NuevoExplorer(int nModo) {
  if (nModo == 0) {
    // Drawn by the user, as a table: armed only when a class is there to draw.
    if (CRegistroObjetos::Instancia().GetTipoRol(ROL_EXPLORER) < 0) return nullptr;
    SetHerrDibActiva(0, 0);
    m_nRolPendiente = ROL_EXPLORER;
    return nullptr;
  }
  return InsertarRol(ROL_EXPLORER, nullptr);
}

CObjetoGrafico* CAdministradorGrafico::NuevoOptimizer() {
  // The optimizer works on a trading system of the chart: the only one, or the one the panel
  // lets the user choose among several.
  CArray<tagFUENTE_DATOS> sistemas;
  if (m_pAdmFuentes != nullptr) m_pAdmFuentes->GetListaFuentes(&sistemas, CLASE_SISTEMA);
  if (sistemas.GetSize() == 0) return nullptr;
  return InsertarRol(ROL_OPTIMIZER, sistemas.GetSize() == 1 ? sistemas[0].Fuente : nullptr);
}

// ---- a system's gain lines ----------------------------------------------------------------------------

namespace {

constexpr int kGananciaPuntos = 139;
constexpr int kGananciaPorcentual = 138;

std::vector<int> CatalogosGanancia(int nModo) {
  switch (nModo) {
    case 0: return {kGananciaPuntos};
    case 1: return {kGananciaPorcentual};
    case 2: return {kGananciaPuntos, kGananciaPorcentual};
    default: return {};
  }
}

}  // namespace

int CAdministradorGrafico::PrimerSistema() {
  CArray<tagFUENTE_DATOS> sistemas;
  if (m_pAdmFuentes != nullptr) m_pAdmFuentes->GetListaFuentes(&sistemas, CLASE_SISTEMA);
  return sistemas.GetSize() > 0 ? sistemas[0].Indice : -1;
}

int CAdministradorGrafico::ModoGananciaSys() {
  const int sistema = PrimerSistema();
  if (sistema < 0) return -1;
  const bool puntos = HijoDeCatalogo(sistema, kGananciaPuntos) >= 0;
  const bool porcentual = HijoDeCatalogo(sistema, kGananciaPorcentual) >= 0;
  return puntos && porcentual ? 2 : puntos ? 0 : porcentual ? 1 : -1;
}

BOOL CAdministradorGrafico::VerGananciaSys(int nModo) {
  const int sistema = PrimerSistema();
  const std::vector<int> queridos = CatalogosGanancia(nModo);
  if (sistema < 0 || queridos.empty()) return FALSE;
  // The lines of the other choice go.
  for (int catalogo : {kGananciaPuntos, kGananciaPorcentual}) {
    const int hijo = HijoDeCatalogo(sistema, catalogo);
    if (hijo >= 0 && std::find(queridos.begin(), queridos.end(), catalogo) == queridos.end()) QuitarCalculo(hijo);
  }
  // The missing ones come, in one pane of their own.
  CFuenteDatos* fuenteSistema = m_pAdmFuentes->GetFuente(sistema);
  int ventana = -1;
  BOOL bien = TRUE;
  for (int catalogo : queridos) {
    const int hijo = HijoDeCatalogo(sistema, catalogo);
    if (hijo >= 0) {
      ventana = GetIndiceVentana(VentanaDeFuente(m_pAdmFuentes->GetFuente(hijo)));
      continue;
    }
    const int indice = m_pAdmFuentes->SolicitarIndicador(catalogo * 1000, sistema, sistema, nullptr);
    CFuenteDatos* linea = indice >= 0 ? m_pAdmFuentes->GetFuente(indice) : nullptr;
    if (linea == nullptr) {
      bien = FALSE;
      continue;
    }
    ++m_nBloqueo;
    m_pAdmFuentes->CalcularFuente(indice, 0, std::max(0, fuenteSistema->GetTotalDatos(0) - 1), YRB_MODO_TOTAL);
    --m_nBloqueo;
    if (ventana < 0) ventana = CrearVentana(-1, 0.5);
    if (InsertarIndicador(linea, ventana, nullptr) == nullptr) {
      m_pAdmFuentes->LiberarFuente(indice);
      bien = FALSE;
    }
  }
  // A pane made for lines that could not be shown does not stay.
  if (CVentanaGrafico* v = GetVentana(ventana); v != nullptr && v->GetObjetos().empty()) CerrarVentana(ventana);
  SetModificado(1);
  ActualizarGrafico();
  return bien;
}

void CAdministradorGrafico::UpdateVerGananciaSys(CCmdUI* pCmdUI, int nModo) {
  if (pCmdUI == nullptr) return;
  pCmdUI->Enable(PrimerSistema() >= 0);
  pCmdUI->SetCheck(ModoGananciaSys() == nModo ? 1 : 0);
}

// ---- "Aplicar Macro" of a table panel --------------------------------------------------------

namespace {
std::atomic<AplicadorMacroTabla> g_aplicadorMacroTabla{nullptr};
}  // namespace

void SetAplicadorMacroTabla(AplicadorMacroTabla aplicador) { g_aplicadorMacroTabla = aplicador; }

int CAdministradorGrafico::AplicarMacroTabla(CListaTick* pTabla) {
  const AplicadorMacroTabla aplicador = g_aplicadorMacroTabla.load();
  return aplicador != nullptr && pTabla != nullptr ? aplicador(pTabla) : 0;
}
