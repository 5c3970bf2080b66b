// The two-source comparison indicators: provider 0 and provider 1 are two instruments, each a
// (source, line) pair, compared bar by bar although their calendars differ (holidays on either
// side, extra days, one series longer than the other).
//
// Aligned classes (COscSPD, COscSPP, COscICO, COscRSC, COscIBT) align the two sources by date and
// time on the virtual space (the object's own, or provider 0's source's while it has none):
//   - the date source, whose bars index the output lines, is the provider with more bars (provider
//     0 on equal counts); the lines hold its count of bars;
//   - a restart (mode 4096; also the first calculation of an object, and one whose date source is
//     not the last calculation's, in any mode) starts at the later first date of the two (some
//     classes the object's first valid bar after it) and ends at the earlier last date; a
//     continuation starts again at the last bar that the previous calculations computed from a bar
//     of each source (a restart when there is none) and ends at the earlier last date or at
//     provider 1's last bar, by the rule of each class;
//   - every virtual-space position from the start to the end is visited once: both sources are
//     moved to their bar for the position's date and time (the bar in force then: the last at or
//     before it, none before the first bar or after the last), and the date source's bar of that
//     very date and time gets the value computed from the two bars (a source without a bar gives
//     no value); the date source's bars that a step passes over, dates the virtual space lacks,
//     get the no-value marker in line 0.
// Oscillators over an embedded spread (COscSDO, COscSPO, COscIMB) calculate their inner aligned
// object, then post-process its line over its range.
//
// GetDatos of all of them: fields 0 to 4 read the object's own lines, 5 and 6 the date and time of
// the bar in the date source (a zero value before the first calculation), any other field a zero
// value.
#pragma once

#include "mathlib/dobles.h"
#include "yrbcore/calculo.h"
#include "yrbcore/tipos.h"

#include <algorithm>
#include <initializer_list>

class COscDosFuentes : public COscilador {
  DECLARE_DYNAMIC(COscDosFuentes)
public:
  ~COscDosFuentes() override;

  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;

protected:
  // Calls the COscilador constructor with an empty name, type -1, no source and line 0, then
  // CFuenteLineal::Inicializar with the name, the type and the providers.
  COscDosFuentes(const char* nombre, long lTipo, const CArray<tagPROVEEDOR>& proveedores);

  // The provider whose bars index the output lines (null until the first calculation), the first
  // bar of the last calculation and the last bar it may reach (-1 until the first calculation).
  CFuenteDatos* GetProveedorFecha() const { return m_pFuenteFecha; }
  int GetIniIndexBar() const { return m_nIni; }
  int GetFinIndexBar() const { return m_nFin; }
  void OlvidarRango() { m_nIni = m_nFin = -1; }

  // ---- the alignment of the aligned classes ---------------------------------------------------
  struct tagREGLAS {
    bool bFinAnterior;        // a continuation also ends at the earlier last date (else at provider 1's last bar)
    bool bOffsetAlReiniciar;  // a restart starts the object's GetOffset() bars after the later first date
  };

  // The sources, the range of positions and the first bar found by Alinear.
  struct tagALINEACION {
    CFuenteDatos* s0 = nullptr;
    int l0 = 0;
    CFuenteDatos* s1 = nullptr;
    int l1 = 0;
    CYrbEV* pEV = nullptr;  // the virtual space walked
    int nTotal = 0;       // bars of the date source: the count of the output lines
    bool bReinicio = false;
    bool bRecorrer = false;  // whether the positions below are visited
    long lPosInicio = 0;
    long lPosFin = -1;
  };
  // Chooses the date source, the start and the end, grows the output lines and the buffers given,
  // declares the count, prepares the lines (ResetLineas in the effective mode) and moves both
  // sources to the start. FALSE when nothing more is to be done: no bars, first at or beyond the
  // count (the object is then empty), or line 0 could not grow. After it, GetIniIndexBar() is the
  // first bar (the count when no position will be visited) and GetFinIndexBar() the count - 1.
  BOOL Alinear(long lPrimera, YrbModoEx modo, const tagREGLAS& reglas, std::initializer_list<CBufferCalculo*> buffers = {});
  // Visits the positions: valor(i, b0, b1, n) computes bars i .. i + n - 1 of the date source,
  // bar i + k from bar b0 + k of provider 0 and bar b1 + k of provider 1 (-1: that source has no
  // bar then, and n is 1), at the positions whose date and time those bars have, and writes line
  // 0 at each of them. A stretch of n > 1 is a run of days on which both sources and the date
  // source stand on their next bar. Ends at the end position or when the date source has no bar
  // left.
  template <class F>
  void Recorrer(F&& valor);
  // Line 0 from one field of each provider: line0(i) = formula(x, y), x and y the values of the
  // two bars (the marker for a source without a bar). Stretches read the stored arrays in place,
  // two bars at a time: the formula is written for one double and for two (mathlib/dobles.h).
  template <class F>
  void RecorrerPares(int nCampo, F formula);
  const tagALINEACION& GetAlineacion() const { return m_Al; }

private:
  template <class P, class F>
  void RecorrerCon(P&& paso, F& valor);

protected:
  // ---- the oscillators over an embedded spread ------------------------------------------------
  // Calculates the inner spread (a restart when first is -1, the whole series, or when this object
  // was never calculated), takes its count, grows and prepares the lines and copies its range and
  // date source. FALSE when nothing more is to be done. modo comes back as the effective mode: a
  // restart when the inner spread restarted.
  BOOL CalcularInterno(COscDosFuentes* pInterno, long lPrimera, long lUltima, YrbModoEx& modo);
  // Line 0 over the inner spread's range: its line 0 minus its reference value, the value at its
  // first bar that has one, counting from this object's first valid bar up to the last bar. Bars
  // without value, and every bar when no bar has one, get the marker.
  void RestarReferencia(COscDosFuentes* pInterno);
  // Line 0 of an inner spread as its storage and the number of bars it answers: GetDatos(b, 0, 0)
  // is the storage's bar b below that number and the marker elsewhere.
  static const double* LineaInterna(COscDosFuentes* pInterno, long& lTotal);

private:
  CFuenteDatos* m_pFuenteFecha = nullptr;
  int m_nIni = -1;
  int m_nFin = -1;
  long m_lUltimaCalculada = -1;  // the last bar of the date source computed from two bars (-1: none)
  tagALINEACION m_Al;
};

// One field of one provider read by bar: the stored array when the source keeps one, otherwise
// GetDatos. A bar outside the source (-1 included) reads as the marker.
class CLectorFuente {
public:
  // Bars b .. b + n - 1 as a stored array, or null when the source keeps none or the bars are not
  // all within it.
  const double* Tramo(long b, long n) const {
    return (m_pSerie != nullptr && b >= 0 && n <= m_lTotal - b) ? m_pSerie + b : nullptr;
  }
  CLectorFuente(CFuenteDatos* pFuente, int nCampo, int nLinea)
      : m_pFuente(pFuente), m_nCampo(nCampo), m_nLinea(nLinea),
        m_lTotal(pFuente != nullptr ? pFuente->GetTotalDatos(nLinea) : 0),
        m_pSerie(pFuente != nullptr ? pFuente->GetSerieContigua(nCampo, nLinea) : nullptr) {}
  double operator()(long b) const {
    if (b < 0 || b >= m_lTotal) return YRB_SIN_VALOR;
    return m_pSerie != nullptr ? m_pSerie[b] : m_pFuente->GetDatos(static_cast<int>(b), m_nCampo, m_nLinea).d;
  }

private:
  CFuenteDatos* m_pFuente;
  int m_nCampo;
  int m_nLinea;
  long m_lTotal;
  const double* m_pSerie;
};

// How a walk reads the positions of the virtual space and moves both sources: in place on the
// stored arrays (the axis's positions, the sources' dates) when all three keep them, position by
// position through the virtual operations otherwise. Both visit the same bars.
namespace dos_fuentes {

class CPasoArrays {
public:
  // FALSE when the axis or a source keeps no arrays.
  BOOL Iniciar(const CYrbEV* ev, CFuenteDatos* s0, CFuenteDatos* s1, CFuenteDatos* sFecha) {
    m_pPos = ev->GetPosicionesEV();
    if (m_pPos == nullptr || !m_c0.Iniciar(s0)) return FALSE;
    // One source on both sides moves twice a step, as NextCurrentBar would move it.
    m_p1 = s1 == s0 ? &m_c0 : &m_c1;
    if (m_p1 == &m_c1 && !m_c1.Iniciar(s1)) return FALSE;
    m_pFecha = sFecha == s0 ? &m_c0 : m_p1;
    return TRUE;
  }
  CYrbEV::Posicion Posicion(long p) const { return m_pPos[p]; }
  void Avanzar(const CYrbEV::Posicion& x) {
    m_c0.Avanzar(x.fecha, x.hora);
    m_p1->Avanzar(x.fecha, x.hora);
  }
  long Barra0() const { return m_c0.GetBarra(); }
  long Barra1() const { return m_p1->GetBarra(); }
  long BarraFecha() const { return m_pFecha->GetBarra(); }
  bool EnFecha(long b, const CYrbEV::Posicion& x) const { return m_pFecha->EnFecha(b, x.fecha, x.hora); }
  // How many of the positions after p, up to nMax of them, move both sources exactly one bar
  // ahead onto a bar of that position's date and time (the date source being one of them).
  long Seguidas(long p, long nMax) const {
    long n = m_c0.Seguidas(m_pPos + p, nMax);
    if (n > 0 && m_p1 != &m_c0) n = m_c1.Seguidas(m_pPos + p, n);
    return n;
  }
  void Adelantar(long n) {
    m_c0.Adelantar(n);
    if (m_p1 != &m_c0) m_c1.Adelantar(n);
  }
  // The sources' current bars become the cursors'.
  void Terminar() const {
    m_c0.Devolver();
    m_p1->Devolver();
  }

private:
  const CYrbEV::Posicion* m_pPos = nullptr;
  CCursorFecha m_c0, m_c1;
  CCursorFecha* m_p1 = nullptr;
  CCursorFecha* m_pFecha = nullptr;
};

class CPasoVirtual {
public:
  CPasoVirtual(const CYrbEV* ev, CFuenteDatos* s0, CFuenteDatos* s1, CFuenteDatos* sFecha)
      : m_pEV(ev), m_s0(s0), m_s1(s1), m_sFecha(sFecha) {}
  CYrbEV::Posicion Posicion(long p) const {
    return {m_pEV->GetFechaFinEV(static_cast<int>(p)), m_pEV->GetHoraFinEV(static_cast<int>(p))};
  }
  void Avanzar(const CYrbEV::Posicion& x) {
    m_s0->NextCurrentBar(x.fecha, x.hora, 1);
    m_s1->NextCurrentBar(x.fecha, x.hora, 1);
  }
  long Barra0() const { return m_s0->GetCurrentBar(); }
  long Barra1() const { return m_s1->GetCurrentBar(); }
  long BarraFecha() const { return m_sFecha->GetCurrentBar(); }
  bool EnFecha(long b, const CYrbEV::Posicion& x) const {
    return m_sFecha->GetDatos(static_cast<int>(b), CAMPO_FECHA, 0).i == x.fecha &&
           m_sFecha->GetDatos(static_cast<int>(b), CAMPO_HORA, 0).i == x.hora;
  }
  long Seguidas(long, long) const { return 0; }
  void Adelantar(long) {}
  void Terminar() const {}

private:
  const CYrbEV* m_pEV;
  CFuenteDatos* m_s0;
  CFuenteDatos* m_s1;
  CFuenteDatos* m_sFecha;
};

}  // namespace dos_fuentes

template <class F>
void COscDosFuentes::Recorrer(F&& valor) {
  if (!m_Al.bRecorrer || m_Al.lPosInicio > m_Al.lPosFin || m_nIni < 0 || m_nIni >= m_Al.nTotal) return;
  dos_fuentes::CPasoArrays arrays;
  if (arrays.Iniciar(m_Al.pEV, m_Al.s0, m_Al.s1, m_pFuenteFecha)) {
    RecorrerCon(arrays, valor);
    arrays.Terminar();
  } else {
    RecorrerCon(dos_fuentes::CPasoVirtual(m_Al.pEV, m_Al.s0, m_Al.s1, m_pFuenteFecha), valor);
  }
}

template <class P, class F>
void COscDosFuentes::RecorrerCon(P&& paso, F& valor) {
  const long total = m_Al.nTotal;
  long i = m_nIni;
  double* linea = GetLinea(0);
  long ultima = m_lUltimaCalculada;
  // Only a bar of the position's very date and time takes a value: on a date the date source
  // lacks, it stays on its bar before, which keeps its own value.
  CYrbEV::Posicion x = paso.Posicion(m_Al.lPosInicio);
  bool escribir = paso.EnFecha(i, x);
  for (long p = m_Al.lPosInicio;; ++p) {
    if (escribir) {
      // The days after this one on which both sources and the date source each stand on their
      // next bar, as a step would find them (no bar passed over), go with it in one stretch
      // without searching; in stretches of a few thousand, so that the positions are read again
      // from the cache.
      const long b0 = paso.Barra0(), b1 = paso.Barra1();
      const long n = paso.Seguidas(p, std::min({m_Al.lPosFin - p, total - 1 - i, 4096L}));
      valor(i, b0, b1, n + 1);
      if (b0 >= 0 && b1 >= 0) ultima = i + n;
      if (n > 0) {
        paso.Adelantar(n);
        p += n;
        i += n;
      }
    }
    if (p >= m_Al.lPosFin) break;  // no step past the end position
    x = paso.Posicion(p + 1);
    paso.Avanzar(x);
    // The bars passed over have no value (bar j gets the next position's value); -1: the date
    // source has no bar left, every bar after i was passed over.
    const long j = paso.BarraFecha();
    for (long k = i + 1; k <= (j >= 0 ? j : total - 1) && k < total; ++k) linea[k] = YRB_SIN_VALOR;
    if (j < 0 || j >= total) break;
    escribir = j != i && paso.EnFecha(j, x);  // a date source that stays lacks this date
    i = j;
  }
  m_lUltimaCalculada = ultima;
}

template <class F>
void COscDosFuentes::RecorrerPares(int nCampo, F formula) {
  const CLectorFuente a(m_Al.s0, nCampo, m_Al.l0), b(m_Al.s1, nCampo, m_Al.l1);
  double* out = GetLinea(0);
  Recorrer([&](long i, long b0, long b1, long n) {
    const double* x = a.Tramo(b0, n);
    const double* y = b.Tramo(b1, n);
    if (x != nullptr && y != nullptr) {
      orv::Elementos(out + i, n, formula, x, y);
      return;
    }
    for (long k = 0; k < n; ++k) out[i + k] = formula(a(b0 + k), b(b1 + k));
  });
}

// The factory's maker of a class built from the provider list.
template <class T>
CFuenteDatos* CrearCalculoProveedores(const tagCREAR_CALCULO& args) {
  return args.pProveedores != nullptr ? new T(*args.pProveedores) : nullptr;
}
