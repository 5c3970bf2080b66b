#include "indicators4/oscdosfuentes.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscDosFuentes, COscilador)

namespace {

// A date and time, ordered by date and then by time.
struct tagMOMENTO {
  long fecha;
  long hora;
  bool operator<(const tagMOMENTO& o) const { return CompararFechaHora(fecha, hora, o.fecha, o.hora) < 0; }
};

// The date and time of a bar (fields 5 and 6 of line 0).
tagMOMENTO MomentoBarra(CFuenteDatos* f, long b) {
  return {f->GetDatos(static_cast<int>(b), CAMPO_FECHA, 0).i, f->GetDatos(static_cast<int>(b), CAMPO_HORA, 0).i};
}

tagMOMENTO MomentoPosicion(const CYrbEV* ev, long p) {
  return {ev->GetFechaFinEV(static_cast<int>(p)), ev->GetHoraFinEV(static_cast<int>(p))};
}

// The last position at or before a date and time: the first at or after it, one back when the axis
// lacks that very date and time (the walk never goes past the end bar's date).
long PosicionFin(const CYrbEV* ev, const tagMOMENTO& fin) {
  const long p = ev->SeekFechaHora(fin.fecha, fin.hora, 0);
  if (p < 0) return ev->GetTotalBarrasEV() - 1;
  return fin < MomentoPosicion(ev, p) ? p - 1 : p;
}

}  // namespace

COscDosFuentes::COscDosFuentes(const char* nombre, long lTipo, const CArray<tagPROVEEDOR>& proveedores)
    : COscilador(CString(), -1, nullptr, 0) {
  Inicializar(CString(nombre), lTipo, proveedores);
}

COscDosFuentes::~COscDosFuentes() = default;

st_variable COscDosFuentes::GetDatos(int nBarra, int nCampo, int nLinea) {
  if (nCampo >= CAMPO_CIERRE && nCampo <= CAMPO_VOLUMEN) return CFuenteLineal::GetDatos(nBarra, nCampo, nLinea);
  // The dates are those of the bars of the date source, whatever line is asked.
  if ((nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA) && m_pFuenteFecha != nullptr)
    return m_pFuenteFecha->GetDatos(nBarra, nCampo, 0);
  return st_variable();
}

BOOL COscDosFuentes::Alinear(long lPrimera, YrbModoEx modo, const tagREGLAS& reglas,
                             std::initializer_list<CBufferCalculo*> buffers) {
  tagALINEACION al;
  const tagPROVEEDOR p0 = GetProveedor(0), p1 = GetProveedor(1);
  al.s0 = p0.Fuente;
  al.l0 = p0.Linea;
  al.s1 = p1.Fuente;
  al.l1 = p1.Linea;
  auto cuenta = [this](CFuenteDatos* f, int linea) {
    const int n = (f == nullptr || f == this) ? 0 : f->GetTotalDatos(linea);
    return n < 0 ? 0 : n;
  };
  const int c0 = cuenta(al.s0, al.l0), c1 = cuenta(al.s1, al.l1);
  CFuenteDatos* fecha = c1 > c0 ? al.s1 : al.s0;
  al.nTotal = std::max(c0, c1);
  if (lPrimera >= al.nTotal || al.nTotal == 0) {
    m_Al = tagALINEACION{};
    SetTotalDatos(0, 0);
    return FALSE;
  }

  // A continuation starts again at the last bar the previous calculation computed. An object that
  // has none, or whose lines were indexed by the other provider's bars, restarts.
  const int propios = GetTotalDatos(0);
  al.bReinicio = (modo & YRB_MODO_TOTAL) != 0 || propios <= 0 || fecha != m_pFuenteFecha || m_lUltimaCalculada < 0;
  if (al.bReinicio) modo = modo | YRB_MODO_TOTAL;
  al.pEV = GetEV() != nullptr ? GetEV() : (al.s0 != nullptr ? al.s0->GetEV() : nullptr);

  if (c0 > 0 && c1 > 0 && al.pEV != nullptr) {
    // Start: on a restart the later first date of the two (provider 0 on equal dates), plus the
    // object's first valid bar when the class asks for it.
    CFuenteDatos* sInicio = fecha;
    long bInicio = std::min<long>(m_lUltimaCalculada, al.nTotal - 1);
    if (al.bReinicio) {
      const bool posterior = MomentoBarra(al.s0, 0) < MomentoBarra(al.s1, 0);
      sInicio = posterior ? al.s1 : al.s0;
      bInicio = reglas.bOffsetAlReiniciar ? GetOffset() : 0;
    }
    // End: the earlier last date when the class takes it (provider 1 on equal dates), otherwise
    // provider 1's last bar.
    const tagMOMENTO E0 = MomentoBarra(al.s0, c0 - 1), E1 = MomentoBarra(al.s1, c1 - 1);
    const bool anterior = (reglas.bFinAnterior || al.bReinicio) && E0 < E1;
    CFuenteDatos* sFin = anterior ? al.s0 : al.s1;
    const long bFin = anterior ? c0 - 1 : c1 - 1;
    if (bInicio >= 0 && bInicio < (sInicio == al.s0 ? c0 : c1)) {
      const tagMOMENTO inicio = MomentoBarra(sInicio, bInicio);
      al.lPosInicio = al.pEV->SeekFechaHora(inicio.fecha, inicio.hora, 0);
      al.lPosFin = PosicionFin(al.pEV, MomentoBarra(sFin, bFin));
      al.bRecorrer = al.lPosInicio >= 0;
    }
  }

  for (CBufferCalculo* buffer : buffers)
    if (buffer != nullptr) buffer->Crecer(al.nTotal);
  SetTotalDatos(al.nTotal, 0);
  ResetLineas(modo);
  if (al.bReinicio) m_lUltimaCalculada = -1;
  m_Al = al;
  if (GetLinea(0) == nullptr) return FALSE;

  // Both sources to the start position; the first bar is the date source's bar there.
  long i = al.nTotal;
  if (m_Al.bRecorrer) {
    const tagMOMENTO inicio = MomentoPosicion(al.pEV, al.lPosInicio);
    al.s0->SetCurrentBar(inicio.fecha, inicio.hora);
    al.s1->SetCurrentBar(inicio.fecha, inicio.hora);
    i = fecha->GetCurrentBar();
    if (i < 0) {
      i = al.nTotal;
      m_Al.bRecorrer = false;
    }
  }
  m_pFuenteFecha = fecha;
  m_nIni = static_cast<int>(i);
  m_nFin = al.nTotal - 1;
  return TRUE;
}

BOOL COscDosFuentes::CalcularInterno(COscDosFuentes* pInterno, long lPrimera, long lUltima, YrbModoEx& modo) {
  if (pInterno == nullptr) return FALSE;
  if (lPrimera == -1 || GetTotalDatos(0) <= 0) modo = modo | YRB_MODO_TOTAL;
  pInterno->Calcular(lPrimera, lUltima, modo);
  const int total = pInterno->GetTotalDatos(0);
  if (lPrimera >= total || total == 0) {
    SetTotalDatos(0, 0);
    return FALSE;
  }
  if (pInterno->m_Al.bReinicio) modo = modo | YRB_MODO_TOTAL;
  SetTotalDatos(total, 0);
  ResetLineas(modo);
  if (GetLinea(0) == nullptr) return FALSE;
  m_nIni = pInterno->m_nIni;
  m_nFin = pInterno->m_nFin;
  m_pFuenteFecha = pInterno->m_pFuenteFecha;
  return TRUE;
}

const double* COscDosFuentes::LineaInterna(COscDosFuentes* pInterno, long& lTotal) {
  const double* linea = pInterno->GetLinea(0);
  lTotal = linea != nullptr ? std::min(pInterno->GetTotalDatos(0), pInterno->GetCapacidadLinea(0)) : 0;
  return linea;
}

void COscDosFuentes::RestarReferencia(COscDosFuentes* pInterno) {
  long total = 0;
  const double* h = LineaInterna(pInterno, total);
  double v = YRB_SIN_VALOR;
  for (long b = std::max(GetPrimeraBarraValida(), 0L); b <= m_nFin && b < total && EsSinValor(v); ++b) v = h[b];
  double* out = GetLinea(0);
  const long desde = m_nIni < 0 ? 0 : m_nIni;
  const long hasta = std::min<long>(m_nFin, total - 1);  // bars beyond the inner line have no value
  if (desde <= hasta) {
    orv::Elementos(out + desde, hasta - desde + 1, [v](auto x) {
      using namespace orv;
      using T = decltype(x);
      return Elegir(Alguna(Marca(x), Marca(Cte<T>(v))), Cte<T>(YRB_SIN_VALOR), x - v);
    }, h + desde);
  }
  for (long b = std::max(desde, hasta + 1); b <= m_nFin; ++b) out[b] = YRB_SIN_VALOR;
}
