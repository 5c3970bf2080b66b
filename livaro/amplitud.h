// The market breadth of the demonstration market: a symbol whose bars carry, for each day, how many
// of the market's issues rose and fell and the volume traded in each group (the breadth form of the
// bar file: advances, declines, up volume and down volume, held in a bar's high, low, volume and
// open interest), as the market-breadth indicators read them.
//
// The market has kValoresMercado issues. Each day follows the move of the market's index (its daily
// return, generador.h RendimientoDia) with a mood of its own: the day's mood q is 0.9 times the
// index's move in deviations plus 0.45 of a draw of its own, so that on most days the index rises
// more issues rise than fall, and on some the two part ways. A few issues do not change; of the
// others a share Phi(q) rises (between 2 % and 98 %: never all of them nor none). The day's volume is drawn around a normal day's (larger when the
// mood is strong) and the rising issues take a share Phi(1.2 q + 0.3 e) of it. A day cut at a
// minute holds what the day held then: the issues that traded by then (most of them early in the
// day), the mood so far (q scaled by the square root of the day's part gone) and the volume so far.
//
// Live, the day's counts go on from the stored day so far (CAmplitudViva): the mood walks on with
// the clock, the issues that traded grow as the day goes, and the volume adds up; every step sends
// 18 Máximo (advances), 17 Mínimo (declines), 14 Volumen (up volume), 36 Posiciones Abiertas (down
// volume), 1 Último (advances minus declines), 6 Diferencia (that against the day before) and
// 5 Hora; the first step also 8 Cierre Anterior (the day before's advances minus declines),
// 28 Nombre and 41 Descripción. At midnight the finished day is kept and a new one starts. The day's
// bar is written into the daily file once a minute, so that the history goes on as the server runs.
#pragma once

#include "livaro/fuenteticks.h"
#include "livaro/generador.h"
#include "livaro/minutosvivos.h"

#include <string>
#include <vector>

namespace orv::livaro {

inline constexpr int kValoresMercado = 130;
// The kind letter of a symbol that is a statistic of its market ("General (G)"): the sample data
// make it the market's breadth.
inline constexpr char kTipoAmplitud = 'G';

// Whether a daily file is of the breadth form (false when it cannot be read).
bool EsArchivoAmplitud(const std::string& rutaFd);

// The daily breadth bars of `codigo` from the start of `p` (fechaInicio, or `anos` years before the
// end) to its end date, the last one up to horaFin, following the days of the index `indice`: a bar
// for each trading day (generador.h DiaDeMercado).
std::vector<tagBARRA> GenerarAmplitud(const std::string& codigo, const std::string& indice, const ParametrosGenerador& p);

// The breadth bars as lines of the bar file, and the whole file.
std::string LineasAmplitud(const std::vector<tagBARRA>& barras);
bool EscribirAmplitud(const std::string& ruta, const std::vector<tagBARRA>& barras, std::string* error);

// Brings the breadth file "<base>.fd" up to the end of `p`: the trading days after its last bar. Returns the
// bars added, -1 on a file fault (logged), 0 when the file is missing or not of the breadth form.
int ContinuarAmplitud(const std::string& base, const std::string& codigo, const std::string& indice,
                      const ParametrosGenerador& p, const RegistroLog& log);

class CAmplitudViva : public CFuenteTicks {
public:
  // The day goes on from the daily file "<base>.fd" (its bar of the clock's date, if it has one);
  // `p` gives the seed.
  CAmplitudViva(std::string base, std::string codigo, std::string indice, const ParametrosGenerador& p,
                std::string nombre, std::string descripcion, RelojServidor reloj, RegistroLog log);
  void Siguiente(std::vector<CampoTick>& campos) override;
  void Fijos(std::vector<CampoTick>& campos) const override;
  // Writes the day's bar into the daily file when a minute has passed since the last time (and
  // always with bForzar).
  void Guardar(bool bForzar = false);
  // The day's counts so far (a breadth bar).
  const tagBARRA& Dia() const { return m_dia; }

private:
  void EmpezarDia(long fecha, double fraccion);
  void Contar();
  std::string m_base, m_codigo, m_indice;
  ParametrosGenerador m_p;
  std::string m_nombre, m_descripcion;
  RelojServidor m_reloj;
  RegistroLog m_log;
  CAzar m_azar;
  tagBARRA m_dia;              // the day so far
  double m_netoAnterior = 0;   // advances minus declines of the day before
  double m_animo = 0;          // the mood so far
  double m_activos = 0;        // the issues that change today
  double m_volumenDia = 0;     // the day's expected volume
  double m_fraccion = 0;       // the part of the day gone at the last step
  long m_guardado = -1;        // the minute (date * 10000 + HHMM) last written
  bool m_primero = true;
};

}  // namespace orv::livaro
