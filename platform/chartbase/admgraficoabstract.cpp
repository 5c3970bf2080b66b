/*
 * Gives a chart administrator neutral answers, so that a subclass overrides just what it supports.
 * Questions about the bar axis go to the virtual space, which is fetched through GetEspacioVirtual
 * on each call and tested for null before use. Several defaults are built on other virtual
 * methods, so overriding one of those also changes the results derived from it. The one piece of
 * state kept here is the id-keeping flag.
 */
#include "chartbase/admgraficoabstract.h"

#include <climits>

IMPLEMENT_DYNAMIC(CAdmGraficoAbstract, CObjectYrb)

CAdmGraficoAbstract::CAdmGraficoAbstract() = default;

CAdmGraficoAbstract::~CAdmGraficoAbstract() = default;

long CAdmGraficoAbstract::GetPrimeraBarraVisible() { return 0; }

long CAdmGraficoAbstract::GetUltimaBarraVisible() {
  CYrbEV* ev = GetEspacioVirtual();
  // Positions count from 0, so 10 bars give 9. A total of 0 gives -1, the same answer as having no
  // virtual space.
  return ev != nullptr ? ev->GetTotalBarrasEV() - 1 : -1;
}

long CAdmGraficoAbstract::GetDesplazamientoBarras() { return 0; }

// Goes through the virtual end-date method, so a subclass that overrides just the end moves the
// start with it.
long CAdmGraficoAbstract::GetFechaInicioEV(long lPosicion) { return GetFechaFinEV(lPosicion); }

long CAdmGraficoAbstract::GetHoraInicioEV(long lPosicion) { return GetHoraFinEV(lPosicion); }

long CAdmGraficoAbstract::GetFechaFinEV(long lPosicion) {
  CYrbEV* ev = GetEspacioVirtual();
  return ev != nullptr ? ev->GetFechaFinEV(static_cast<int>(lPosicion)) : 0;
}

long CAdmGraficoAbstract::GetHoraFinEV(long lPosicion) {
  CYrbEV* ev = GetEspacioVirtual();
  return ev != nullptr ? ev->GetHoraFinEV(static_cast<int>(lPosicion)) : 0;
}

long CAdmGraficoAbstract::GetPosicionEV(long lFecha, long lHora, int nModo) {
  CYrbEV* ev = GetEspacioVirtual();
  // -1 means not found, because 0 is a valid position, the first bar.
  return ev != nullptr ? ev->SeekFechaHora(lFecha, lHora, nModo) : -1;
}

void CAdmGraficoAbstract::GetParDesplazamiento(long& lDesde, long& lHasta) {
  // Equal values make the difference 0, so a converted point stays where it is.
  lDesde = 0;
  lHasta = 0;
}

int CAdmGraficoAbstract::GetNumBarrasAddFinalEV() { return 0; }

CAdmFuentesAbstract* CAdmGraficoAbstract::GetAdmFuentes() { return nullptr; }

CAdmCatalogo* CAdmGraficoAbstract::GetAdmCatalogo() { return nullptr; }

std::shared_ptr<CAdmSimbolos> CAdmGraficoAbstract::GetAdmSimbolos() { return {}; }

CTableEVAbstract* CAdmGraficoAbstract::GetTablaEV() { return nullptr; }

int CAdmGraficoAbstract::GetSimbolosMercado(const CString&, std::vector<tagSIMBOLO>& lista) {
  // Emptied so that records left from an earlier call cannot contradict the count of 0.
  lista.clear();
  return 0;
}

std::shared_ptr<CAdmMercados> CAdmGraficoAbstract::GetAdmMercados() { return {}; }

std::shared_ptr<CAdmDataVendor> CAdmGraficoAbstract::GetAdmDataVendor() { return {}; }

CString CAdmGraficoAbstract::GetNombreFuente(CFuenteDatos* pFuente) {
  return pFuente != nullptr ? pFuente->GetNombreFuente() : CString();
}

int CAdmGraficoAbstract::BuscarObjetoFuente(int nIdFuente, st_ObjetoFuente* pResultado) {
  // The result is optional. When given, it gets the requested id and a null object, overwriting
  // whatever an earlier search left there.
  if (pResultado != nullptr) {
    pResultado->nIdFuente = nIdFuente;
    pResultado->pObjeto = nullptr;
  }
  return 0;
}

CFuenteDatos* CAdmGraficoAbstract::GetSerie(int) { return nullptr; }

// ==== user code: an administrator without user code of its own notes no entries ====================

int CAdmGraficoAbstract::GetEntradaSerie(long lData) {
  // Identifiers count from 1 and series from 0, so 1 asks for series 0. The range is tested before
  // the cast: 0 would otherwise ask for series -1, and where long is wider than int a large value
  // could be cut down to the number of another series.
  CFuenteDatos* serie = lData >= 1 && lData <= INT_MAX ? GetSerie(static_cast<int>(lData - 1)) : nullptr;
  return serie != nullptr ? serie->GetIDFuente() : -1;
}

int CAdmGraficoAbstract::AnotarEntradaUsuario(int, int) { return 0; }

std::vector<int> CAdmGraficoAbstract::GetEntradasUsuario(int) { return {}; }

int CAdmGraficoAbstract::OlvidarEntradaUsuario(int, int) { return 0; }

// ==== end of user code =============================================================================

void CAdmGraficoAbstract::GetValoresCompresion(int& nTipo, int& nUnidades) {
  nTipo = GetTipoCompresionEV();
  nUnidades = GetCompresionEV();
}

int CAdmGraficoAbstract::GetEstado() { return ESTADO_GRAFICO_NORMAL; }

BOOL CAdmGraficoAbstract::GetMantenerIds() { return m_bMantenerIds; }

// Any nonzero value is stored as TRUE, so comparing the flag with TRUE works.
void CAdmGraficoAbstract::SetMantenerIds(BOOL bMantener) { m_bMantenerIds = bMantener ? TRUE : FALSE; }

BOOL CAdmGraficoAbstract::EsAlmacenable() { return FALSE; }

BOOL CAdmGraficoAbstract::IsDisposicionDiferida() { return FALSE; }

BOOL CAdmGraficoAbstract::IsLocked() { return FALSE; }

// UINT is unsigned, so the -1 arrives as its largest value; a test for less than 0 would not catch
// it.
UINT CAdmGraficoAbstract::GetIdVentana(CVentanaGraficoAbstract*) { return static_cast<UINT>(-1); }

int CAdmGraficoAbstract::GetEnteroVentana(CVentanaGraficoAbstract*) { return 0; }

int CAdmGraficoAbstract::GetNumeroVentanas() { return 0; }

int CAdmGraficoAbstract::GetIdxVentanaActiva() { return -1; }

CObjetoGrafico* CAdmGraficoAbstract::GetObjetoSeleccionado() { return nullptr; }

int CAdmGraficoAbstract::GetNumBarrasVisibles() {
  // Both ends are included, hence the + 1: positions 0 to 9 give 10, and an empty axis, 0 to -1,
  // gives 0.
  return static_cast<int>(GetUltimaBarraVisible() - GetPrimeraBarraVisible() + 1);
}

void CAdmGraficoAbstract::ActualizarGrafico() {}

void CAdmGraficoAbstract::Refrescar(CDC*) {}

void CAdmGraficoAbstract::OnCompresionObjeto(CObjetoGrafico*) {}

int CAdmGraficoAbstract::NotificarObjeto(CObjetoGrafico*, int, int, int, int) { return 0; }

void CAdmGraficoAbstract::SetModificado(int) {}
int CAdmGraficoAbstract::AplicarMacroTabla(CListaTick*) { return 0; }

void CAdmGraficoAbstract::OnObjetoCambiado(CObjetoGrafico*) {}

void CAdmGraficoAbstract::OnFinArrastre(CDC*) {}

int CAdmGraficoAbstract::RegistrarObjeto(CObjetoGrafico*, int) { return 0; }

int CAdmGraficoAbstract::DesRegistrarObjeto(CObjetoGrafico*, int) { return 0; }

CDC* CAdmGraficoAbstract::GetDCCallBack() { return nullptr; }

void CAdmGraficoAbstract::ReleaseDCCallBack(CDC*) {}

void CAdmGraficoAbstract::RePintar(CDC*) {}

void CAdmGraficoAbstract::Zoom(CRect*, long, long) {}

void CAdmGraficoAbstract::GetRectImpresion(CRect* pRect) {
  if (pRect != nullptr) pRect->SetRectEmpty();
}

CPrintGDI* CAdmGraficoAbstract::GetPrintGDI() { return nullptr; }

CString CAdmGraficoAbstract::GetTextoGrafico() { return CString(); }

CView* CAdmGraficoAbstract::GetVista() { return nullptr; }
