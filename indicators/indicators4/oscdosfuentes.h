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

#include "yrbcore/calculo.h"
#include "yrbcore/tipos.h"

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
  // Visits the positions: valor(i, b0, b1) computes bar i of the date source from bar b0 of
  // provider 0 and bar b1 of provider 1 (-1: that source has no bar then), at each position whose
  // date and time bar i has. Ends at the end position or when the date source has no bar left.
  template <class F>
  void Recorrer(F&& valor);
  const tagALINEACION& GetAlineacion() const { return m_Al; }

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

template <class F>
void COscDosFuentes::Recorrer(F&& valor) {
  const long total = m_Al.nTotal;
  long i = m_nIni;
  if (!m_Al.bRecorrer || m_Al.lPosInicio > m_Al.lPosFin || i < 0 || i >= total) return;
  const CYrbEV* ev = m_Al.pEV;
  double* linea = GetLinea(0);
  // Only a bar of the position's very date and time takes a value: on a date the date source
  // lacks, it stays on its bar before, which keeps its own value.
  auto enFecha = [this](long b, long fecha, long hora) {
    return m_pFuenteFecha->GetDatos(static_cast<int>(b), CAMPO_FECHA, 0).i == fecha &&
           m_pFuenteFecha->GetDatos(static_cast<int>(b), CAMPO_HORA, 0).i == hora;
  };
  long fecha = ev->GetFechaFinEV(static_cast<int>(m_Al.lPosInicio));
  long hora = ev->GetHoraFinEV(static_cast<int>(m_Al.lPosInicio));
  bool escribir = enFecha(i, fecha, hora);
  for (long p = m_Al.lPosInicio;; ++p) {
    if (escribir) {
      const long b0 = m_Al.s0->GetCurrentBar(), b1 = m_Al.s1->GetCurrentBar();
      valor(i, b0, b1);
      if (b0 >= 0 && b1 >= 0) m_lUltimaCalculada = i;
    }
    if (p >= m_Al.lPosFin) break;  // no step past the end position
    fecha = ev->GetFechaFinEV(static_cast<int>(p + 1));
    hora = ev->GetHoraFinEV(static_cast<int>(p + 1));
    m_Al.s0->NextCurrentBar(fecha, hora, 1);
    m_Al.s1->NextCurrentBar(fecha, hora, 1);
    // The bars passed over have no value (bar j gets the next position's value); -1: the date
    // source has no bar left, every bar after i was passed over.
    const long j = m_pFuenteFecha->GetCurrentBar();
    for (long k = i + 1; k <= (j >= 0 ? j : total - 1) && k < total; ++k) linea[k] = YRB_SIN_VALOR;
    if (j < 0 || j >= total) break;
    escribir = j != i && enFecha(j, fecha, hora);  // a date source that stays lacks this date
    i = j;
  }
}

// The factory's maker of a class built from the provider list.
template <class T>
CFuenteDatos* CrearCalculoProveedores(const tagCREAR_CALCULO& args) {
  return args.pProveedores != nullptr ? new T(*args.pProveedores) : nullptr;
}
