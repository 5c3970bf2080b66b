#include "tools1/herrzig.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHerrZIG, CHerramienta)

CHerrZIG::CHerrZIG(CFuenteDatos* pFuente, int nLinea) : CHerramienta(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
}

void CHerrZIG::Olvidar() {
  m_Giros.clear();
  m_lUltimaLeida = -1;
}

void CHerrZIG::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int reversion = pValores[0].GetInt();
  if (reversion != 0) m_dReversion = reversion;
  m_nCampo = pValores[1].GetInt();
  Olvidar();
}

void CHerrZIG::SetReversion(double dReversion) {
  if (!(dReversion > 0.0)) return;
  m_dReversion = dReversion;
  Olvidar();
}

void CHerrZIG::SetCampo(int nCampo) {
  m_nCampo = nCampo;
  Olvidar();
}

// Writes valor into bars desde..hasta, noting the first bar whose value changes.
void CHerrZIG::Rellenar(double* out, long desde, long hasta, double valor) {
  long b = desde;
  while (b <= hasta && out[b] == valor) ++b;
  if (b > hasta) return;
  if (m_lPrimeraCambiada < 0 || b < m_lPrimeraCambiada) m_lPrimeraCambiada = b;
  std::fill(out + b, out + hasta + 1, valor);
}

// The candidate is confirmed as a pivot at bar `barra`; x, the price there, is the new candidate.
void CHerrZIG::Confirmar(Estado& e, double* out, long barra, double x, int sentido) {
  Rellenar(out, e.PB, e.CB - 1, e.P);
  e.P = e.C;
  e.PB = e.CB;
  e.C = x;
  e.CB = barra;
  e.sentido = sentido;
  m_Giros.push_back(Giro{barra, e.P, e.PB, e.sentido});
  Rellenar(out, e.PB, barra, e.P);
}

void CHerrZIG::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {}, FALSE);
  if (total == 0) return;
  const bool entera = lPrimera == -1;
  AbrirRango(lPrimera, lUltima, total);
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  if (entera) std::fill(out, out + total, YRB_SIN_VALOR);
  lPrimera = std::max(lPrimera, 0L);
  m_lPrimeraCambiada = -1;
  if (lUltima < lPrimera) return;
  m_Candidatos.resize(static_cast<std::size_t>(total));

  const orv::CLectorSerie precio(prov.Fuente, m_nCampo, prov.Linea);

  // Resume from the state just before the first bar to read, or start over.
  long inicio = std::min(lPrimera, m_lUltimaLeida + 1);
  Estado e;
  bool reanudada = false;
  bool retrocedida = false;
  if (inicio > 0 && (modo & YRB_MODO_TOTAL) == 0) {
    while (!m_Giros.empty() && m_Giros.back().barra >= inicio) {
      m_Giros.pop_back();
      retrocedida = true;
    }
    if (!m_Giros.empty()) {
      const Giro& g = m_Giros.back();
      e.P = g.P;
      e.PB = g.PB;
      e.sentido = g.sentido;
      e.CB = m_Candidatos[static_cast<std::size_t>(inicio - 1)];
      e.C = precio(e.CB);
      reanudada = true;
    }
  }
  if (!reanudada) {
    inicio = 0;
    m_Giros.clear();
    Rellenar(out, 0, lUltima, YRB_SIN_VALOR);
    m_lPrimeraCambiada = 0;
  }

  const double r = m_dReversion;
  for (long s = inicio; s <= lUltima; ++s) {
    const double x = precio(s);
    if (!(x > 0.0) || EsSinValor(x)) {  // no price: the bar is passed over
      m_Candidatos[static_cast<std::size_t>(s)] = e.CB;
      continue;
    }
    if (e.PB < 0) {  // the first price is the first pivot
      e.P = e.C = x;
      e.PB = e.CB = s;
      Rellenar(out, s, s, x);
    } else if (e.sentido == 0) {
      if (x * 100.0 / e.P - 100.0 > r)
        e.sentido = 1;
      else if (e.P * 100.0 / x - 100.0 > r)
        e.sentido = -1;
      if (e.sentido != 0) {
        e.C = x;
        e.CB = s;
        m_Giros.push_back(Giro{s, e.P, e.PB, e.sentido});
      }
    } else if (e.sentido < 0) {
      if (x * 100.0 / e.C - 100.0 > r)
        Confirmar(e, out, s, x, 1);
      else if (x < e.C) {
        e.C = x;
        e.CB = s;
      }
    } else {
      if (e.C * 100.0 / x - 100.0 > r)
        Confirmar(e, out, s, x, -1);
      else if (x > e.C) {
        e.C = x;
        e.CB = s;
      }
    }
    m_Candidatos[static_cast<std::size_t>(s)] = e.CB;
  }
  m_lUltimaLeida = lUltima;
  // The bars from the last pivot to the last bar read carry it. Resuming without taking a turn
  // back, the bars of the leg before the first bar read carry it already.
  if (e.sentido != 0) Rellenar(out, (reanudada && !retrocedida) ? std::max(e.PB, inicio) : e.PB, lUltima, e.P);
}
