#include "vbahost/osciladorvba.h"

#include <algorithm>
#include <cstdlib>

#include "base/geometry.h"
#include "vbahost/threadsvba.h"

IMPLEMENT_DYNAMIC(COsciladorVba, COscilador)

COsciladorVba::COsciladorVba(const CString& nombre, const CString& progId, CAdmGraficoAbstract* pAdmGrafico,
                             CFuenteDatos* pFuente)
    : COscilador("OsciladorVba", -1, pFuente, 0), CPropietarioVba(progId, pAdmGrafico) {
  SetNombreFuente(nombre);
  // Room for the ten lines, none of them made: the count is the lines that exist.
  m_Lineas.resize(kMaxLineas);
  CFuenteDatos::SetTotalLineas(0);
  SetRT(0);
}

COsciladorVba::~COsciladorVba() { DetenerThread(); }

CThreadBase* COsciladorVba::CrearThread() { return new CThreadOsc; }

COLORREF COsciladorVba::ColorLinea(int nLinea) {
  static constexpr COLORREF kColores[kMaxLineas] = {
      RGB(255, 0, 0),   RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255),
      RGB(255, 0, 255), RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128),   RGB(128, 128, 0)};
  return nLinea >= 1 && nLinea <= kMaxLineas ? kColores[nLinea - 1] : 0;
}

tagPARAMETRO COsciladorVba::ParametroLinea(int nLinea) {
  tagPARAMETRO p;
  p.Id = 0;
  p.DesFormal = PARAM_DES_SALIDA;
  p.Tipo = PARAM_TIPO_DATAIDENTIFIER;
  CString nombre;
  nombre.Format("Linea%d", nLinea + 1);
  p.SetNombre(nombre);
  p.SetDescripcion("Linea de salida.");
  p.Color = ColorLinea(nLinea + 1);
  return p;
}

int COsciladorVba::EsLineaValida(int nLinea) {
  return nLinea >= 0 && nLinea < kMaxLineas && m_Lineas[static_cast<std::size_t>(nLinea)].datos != nullptr;
}

st_variable COsciladorVba::GetDatos(int nBarra, int nCampo, int nLinea) {
  if (EsLineaValida(nLinea % 1000)) return CFuenteLineal::GetDatos(nBarra, nCampo, nLinea);
  if (nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA) {
    const tagPROVEEDOR& p = GetProveedor(0);
    if (p.Fuente != nullptr && p.Fuente != this) return p.Fuente->GetDatos(nBarra, nCampo, 0);
  }
  return st_variable(YRB_SIN_VALOR);
}

void COsciladorVba::SetTotalDatos(int nTotal, int nReservado) {
  CFuenteDatos::SetTotalDatos(nTotal, nReservado);
  for (int i = 0; i < kMaxLineas; ++i)
    if (EsLineaValida(i)) AjustarLinea(i, FALSE);
}

void COsciladorVba::AjustarLinea(int nLinea, BOOL bRellenar) {
  if (nLinea < 0 || nLinea >= kMaxLineas) return;
  Linea& linea = m_Lineas[static_cast<std::size_t>(nLinea)];
  // A line keeps at least one element, so that it exists while the series is empty.
  const int total = std::max(m_nTotalDatos, 1);
  if (linea.datos == nullptr || linea.capacidad != total) {
    void* nuevo = std::realloc(linea.datos, static_cast<std::size_t>(total) * sizeof(double));
    if (nuevo == nullptr) return;  // the line keeps what it had
    linea.datos = static_cast<double*>(nuevo);
    if (!bRellenar) std::fill(linea.datos + std::min(linea.capacidad, total), linea.datos + total, YRB_SIN_VALOR);
    linea.capacidad = total;
  }
  if (bRellenar) std::fill(linea.datos, linea.datos + total, YRB_SIN_VALOR);
}

void COsciladorVba::SetValor(double dValor, long lBarra, int nLinea) {
  if (nLinea < 0 || nLinea >= kMaxLineas || lBarra < 0 || lBarra >= m_nTotalDatos) return;
  // The usual case, a line that exists at the size of the series, without the calls below.
  Linea& linea = m_Lineas[static_cast<std::size_t>(nLinea)];
  if (linea.datos != nullptr && linea.capacidad == std::max(m_nTotalDatos, 1)) {
    linea.datos[lBarra] = dValor;
    return;
  }
  HacerLineaYPoner(dValor, lBarra, nLinea);
}

void COsciladorVba::HacerLineaYPoner(double dValor, long lBarra, int nLinea) {
  if (!EsLineaValida(nLinea)) {
    AjustarLinea(nLinea, TRUE);
    if (!EsLineaValida(nLinea)) return;  // the heap refused
    CFuenteDatos::SetTotalLineas(GetTotalLineas() + 1);
    m_Parametros.Add(ParametroLinea(nLinea));
  } else if (GetCapacidadLinea(nLinea) != std::max(m_nTotalDatos, 1)) {
    AjustarLinea(nLinea, FALSE);
  }
  if (lBarra < GetCapacidadLinea(nLinea)) m_Lineas[static_cast<std::size_t>(nLinea)].datos[lBarra] = dValor;
}

void COsciladorVba::LimpiarLineas() {
  for (int i = 0; i < kMaxLineas; ++i) {
    Linea& linea = m_Lineas[static_cast<std::size_t>(i)];
    if (linea.datos == nullptr) continue;
    std::free(linea.datos);
    linea = Linea{};
    CFuenteDatos::SetTotalLineas(GetTotalLineas() - 1);
  }
  RehacerParametrosLineas();  // no line is left: their parameters go
}

void COsciladorVba::RehacerParametrosLineas() {
  for (INT_PTR i = m_Parametros.GetSize() - 1; i >= 0; --i) {
    const tagPARAMETRO& p = m_Parametros[i];
    if (p.DesFormal == PARAM_DES_SALIDA && p.Tipo == PARAM_TIPO_DATAIDENTIFIER) m_Parametros.RemoveAt(i);
  }
  for (int i = 0; i < kMaxLineas; ++i)
    if (EsLineaValida(i)) m_Parametros.Add(ParametroLinea(i));
  // A single line is the indicator itself: it carries the project's name, so that the panes of
  // two user indicators read apart.
  if (GetTotalLineas() == 1 && m_Parametros.GetSize() > 0) {
    const CString progId = GetProgID();
    const int punto = progId.Find('.');
    const CString proyecto = punto > 0 ? progId.Left(punto) : progId;
    if (!proyecto.IsEmpty()) m_Parametros[m_Parametros.GetSize() - 1].SetNombre(proyecto);
  }
}

void COsciladorVba::SetStartBar(long lBarra) {
  CFuenteDatos::SetStartBar(lBarra);
  SetPrimeraBarraValida(lBarra);
}

int COsciladorVba::SetParametros(const CParametros* pParametros) {
  COscilador::SetParametros(pParametros);
  RehacerParametrosLineas();
  return PostSetParametros();
}

void COsciladorVba::PreCalcular(long lPrimera, long lUltima, YrbModoEx modo) { Calcular(lPrimera, lUltima, modo); }

void COsciladorVba::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PropietarioOcupado(*this) || !PuedeCalcular()) return;
  const BOOL bTotal = modo == YRB_MODO_TOTAL;
  // A whole calculation starts without lines; the lines before it are kept aside, and come back
  // when it fails, so that the pane keeps its last picture and scale.
  std::vector<Linea> anteriores;
  if (bTotal) {
    anteriores.swap(m_Lineas);
    m_Lineas.resize(kMaxLineas);
    CFuenteDatos::SetTotalLineas(0);
    RehacerParametrosLineas();
  }
  SetTotalDatos(GetTotalProveedor(), 0);
  if (AcotarRango(lPrimera, lUltima, m_nTotalDatos, bTotal)) {
    PrepararPeticion(*this, bTotal);
    SetRT(bTotal ? 0 : 1);
    PostCalculateRange(lPrimera, lUltima);
    TerminarPeticion(*this);
  }
  if (bTotal && !GetValida())
    RecuperarLineas(anteriores);
  else
    RehacerParametrosLineas();  // the lines user code made, named
  for (Linea& l : anteriores) std::free(l.datos);
}

void COsciladorVba::RecuperarLineas(std::vector<Linea>& anteriores) {
  bool alguna = false;
  for (const Linea& l : anteriores) alguna = alguna || l.datos != nullptr;
  if (!alguna) return;
  LimpiarLineas();
  m_Lineas.swap(anteriores);  // the failed calculation's lines go with `anteriores`
  int n = 0;
  for (int i = 0; i < kMaxLineas; ++i)
    if (EsLineaValida(i)) {
      AjustarLinea(i, FALSE);
      ++n;
    }
  CFuenteDatos::SetTotalLineas(n);
  RehacerParametrosLineas();
}
