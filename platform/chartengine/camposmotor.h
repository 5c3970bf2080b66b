// Reading the fields of the engine's command strings (the engine record, the look, templates):
// numbers through the locale-independent helpers, bounded, the whole text or nothing.
#pragma once

#include <cmath>
#include <initializer_list>

#include "base/cstring.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "utilkit/cmdgenerator.h"

namespace orv::motor {

// The fields of the engine record; 14 and 20-28 are the look's (ComandoEntorno), which the stream
// of the default look holds too, after the version.
enum : int {
  CAMPO_VERSION = 1,
  CAMPO_TIPO_COMPRESION = 10,
  CAMPO_COMPRESION = 11,
  CAMPO_ANCHO_BARRA = 12,
  CAMPO_PRIMERA_BARRA = 13,
  CAMPO_BARRAS_EXTRAS = 14,
  CAMPO_CRUZ = 15,
  CAMPO_INSPECTOR = 16,
  CAMPO_MOSTRAR_HUECOS = 17,
  CAMPO_COLOR_FONDO = 20,
  CAMPO_COLOR_REJILLA = 21,
  CAMPO_COLOR_TEXTO_ESCALA = 22,
  CAMPO_COLOR_CRUZ = 23,
  CAMPO_MOSTRAR_REJILLA = 24,
  CAMPO_FUENTE = 25,
  CAMPO_DECIMAS_PUNTO = 26,
  CAMPO_PESO = 27,
  CAMPO_CURSIVA = 28,
  CAMPO_NUM_VENTANAS = 30,
  CAMPO_PESOS_VENTANAS = 31,    // list: the share of each pane
  CAMPO_ESTADOS_VENTANAS = 32,  // list: the state of each pane
  CAMPO_VENTANA_ACTIVA = 33,
  CAMPO_COMPRESION_PROPIA = 34  // 1 in the record of an empty chart whose compression the user chose
};

// The fields the engine adds to the record of a series or a calculation whose own scale is fixed
// (manual): its minimum and maximum, reserved in the base's range of the objects' fields.
enum : int {
  CAMPO_REG_ESCALA_MINIMO = CAMPO_OG_ESCALA_MINIMO,
  CAMPO_REG_ESCALA_MAXIMO = CAMPO_OG_ESCALA_MAXIMO
};
// The largest magnitude a fixed scale's bound may have.
inline constexpr double kMaxCotaEscala = 1.0e15;

// A whole number within [minimo, maximo]; false (valor untouched) for anything else.
inline bool LeerEntero(const CString& texto, long long minimo, long long maximo, long long& valor) {
  if (texto.IsEmpty()) return false;
  char* fin = nullptr;
  const double d = orv::StrToD(texto.GetString(), &fin);
  if (fin == nullptr || *fin != '\0' || !std::isfinite(d) || d != std::floor(d)) return false;
  if (d < static_cast<double>(minimo) || d > static_cast<double>(maximo)) return false;
  valor = static_cast<long long>(d);
  return true;
}

// A finite number within [minimo, maximo]; false (valor untouched) for anything else.
inline bool LeerReal(const CString& texto, double minimo, double maximo, double& valor) {
  if (texto.IsEmpty()) return false;
  char* fin = nullptr;
  const double d = orv::StrToD(texto.GetString(), &fin);
  if (fin == nullptr || *fin != '\0' || !std::isfinite(d) || d < minimo || d > maximo) return false;
  valor = d;
  return true;
}

// The fields of a command string whose ids are among those given, in their order, as a fields-only
// command string.
inline CString CamposDe(const CString& texto, std::initializer_list<int> ids) {
  CCmdGenerator origen, destino;
  origen.SetCommand(texto);
  int pos = 0;
  CString id, valor;
  while (origen.GetNextCampo(pos, id, valor)) {
    const int n = orv::AtoI(id.GetString());
    for (int buscado : ids)
      if (n == buscado) destino.Add(n, valor);
  }
  return destino.GetCommand();
}

// Sets the id-keeping flag and the lock for its lifetime; the flag goes back as it was.
class CAplicandoRegistros {
public:
  CAplicandoRegistros(CAdmGraficoAbstract& motor, int& nBloqueo)
      : m_motor(motor), m_nBloqueo(nBloqueo), m_bAntes(motor.GetMantenerIds()) {
    ++m_nBloqueo;
    m_motor.SetMantenerIds(TRUE);
  }
  ~CAplicandoRegistros() {
    m_motor.SetMantenerIds(m_bAntes);
    --m_nBloqueo;
  }
  CAplicandoRegistros(const CAplicandoRegistros&) = delete;
  CAplicandoRegistros& operator=(const CAplicandoRegistros&) = delete;

private:
  CAdmGraficoAbstract& m_motor;
  int& m_nBloqueo;
  BOOL m_bAntes;
};

}  // namespace orv::motor
