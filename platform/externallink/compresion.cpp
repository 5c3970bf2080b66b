#include "externallink/compresion.h"

#include <algorithm>

namespace {

long DividirAbajo(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void Sumar(tagBARRA& acumulada, const tagBARRA& b) {
  acumulada.Maximo = std::max(acumulada.Maximo, b.Maximo);
  acumulada.Minimo = std::min(acumulada.Minimo, b.Minimo);
  acumulada.Cierre = b.Cierre;
  acumulada.Volumen += b.Volumen;
  acumulada.InteresAbierto = b.InteresAbierto;
}

// A count of a breadth bar added to the period's; the no-value marker stays.
void SumarCuenta(double& acumulada, double valor) {
  acumulada = (acumulada == YRB_SIN_VALOR || valor == YRB_SIN_VALOR) ? YRB_SIN_VALOR : acumulada + valor;
}

void SumarAmplitud(tagBARRA& acumulada, const tagBARRA& b) {
  SumarCuenta(acumulada.Maximo, b.Maximo);
  SumarCuenta(acumulada.Minimo, b.Minimo);
  SumarCuenta(acumulada.Volumen, b.Volumen);
  SumarCuenta(acumulada.InteresAbierto, b.InteresAbierto);
}

// Gathers consecutive bars with the same key, in place (a gathered bar is never written past the
// bar being read); `suma` adds a bar to the gathered one, `sello` stamps the bar from its latest
// input.
template <class Clave, class Suma, class Sello>
void Agrupar(std::vector<tagBARRA>& barras, Clave clave, Suma suma, Sello sello) {
  std::size_t escritas = 0;
  long actual = 0;
  for (std::size_t i = 0; i < barras.size(); ++i) {
    const tagBARRA b = barras[i];
    const long k = clave(b);
    if (escritas == 0 || k != actual) {
      barras[escritas++] = b;
      actual = k;
    } else {
      suma(barras[escritas - 1], b);
    }
    sello(barras[escritas - 1], b);
  }
  barras.resize(escritas);
}

template <class Clave, class Sello>
void Agrupar(std::vector<tagBARRA>& barras, Clave clave, Sello sello, FORMA_BARRAS forma) {
  if (forma == BARRAS_AMPLITUD)
    Agrupar(barras, clave, [](tagBARRA& a, const tagBARRA& b) { SumarAmplitud(a, b); }, sello);
  else
    Agrupar(barras, clave, [](tagBARRA& a, const tagBARRA& b) { Sumar(a, b); }, sello);
}

}  // namespace

void CompactarBarras(std::vector<tagBARRA>& barras, BOOL bIntradia, TIPO_COMPRESION tipo, int n, FORMA_BARRAS forma) {
  const long periodo = n < 1 ? 1 : n;
  const bool intradia = bIntradia != FALSE;
  auto diario = [](tagBARRA& s, const tagBARRA& b) {
    s.Fecha = b.Fecha;
    s.Hora = 0;
  };
  switch (tipo) {
    case COMPRESION_MINUTOS:
      if (!intradia || periodo == 1) return;
      Agrupar(barras,
              [periodo](const tagBARRA& b) {
                const long minuto = (b.Hora / 100) * 60 + b.Hora % 100;
                return b.Fecha * 10000 + minuto / periodo;
              },
              [periodo](tagBARRA& s, const tagBARRA& b) {
                const long minuto = ((b.Hora / 100) * 60 + b.Hora % 100) / periodo * periodo;
                s.Hora = minuto / 60 * 100 + minuto % 60;
              },
              forma);
      return;
    case COMPRESION_DIAS: {
      if (!intradia && periodo == 1) return;
      long fechas = -1, ultima = -1;
      Agrupar(barras,
              [&](const tagBARRA& b) {
                if (b.Fecha != ultima) {
                  ++fechas;
                  ultima = b.Fecha;
                }
                return fechas / periodo;
              },
              diario, forma);
      return;
    }
    case COMPRESION_SEMANAS:
      Agrupar(barras,
              [periodo](const tagBARRA& b) {
                // 1970-01-05 was a Monday: day 4.
                return DividirAbajo(DividirAbajo(CFuenteMemoria::DiasDesde1970(b.Fecha) - 4, 7), periodo);
              },
              diario, forma);
      return;
    case COMPRESION_MESES:
      Agrupar(barras,
              [periodo](const tagBARRA& b) { return ((b.Fecha / 10000) * 12 + b.Fecha / 100 % 100 - 1) / periodo; },
              diario, forma);
      return;
    default:
      return;
  }
}

void CompactarBarras(const std::vector<tagBARRA>& entrada, BOOL bIntradia, TIPO_COMPRESION tipo, int n,
                     std::vector<tagBARRA>& salida, FORMA_BARRAS forma) {
  salida = entrada;
  CompactarBarras(salida, bIntradia, tipo, n, forma);
}
