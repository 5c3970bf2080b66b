// What user code asks of the chart from its worker threads: the chart's price series by number and
// the entries it requested from the data-source manager. The GUI thread publishes the series after
// each change (PublicarSeries); the workers read the published copy, never m_Series itself.
#include <algorithm>

#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"

void CAdministradorGrafico::PublicarSeries() {
  std::vector<tagSERIE_USUARIO> series;
  series.reserve(m_Series.size());
  for (CFuenteDatos* f : m_Series) series.push_back({f, f->GetIDFuente()});
  std::lock_guard<std::mutex> bloqueo(m_mxUsuario);
  m_SeriesUsuario = std::move(series);
}

int CAdministradorGrafico::GetNumDatasGraficos() {
  std::lock_guard<std::mutex> bloqueo(m_mxUsuario);
  return static_cast<int>(m_SeriesUsuario.size());
}

CFuenteDatos* CAdministradorGrafico::GetSerie(int n) {
  std::lock_guard<std::mutex> bloqueo(m_mxUsuario);
  return n >= 0 && n < static_cast<int>(m_SeriesUsuario.size()) ? m_SeriesUsuario[static_cast<std::size_t>(n)].pFuente
                                                                 : nullptr;
}

int CAdministradorGrafico::GetEntradaSerie(long lData) {
  std::lock_guard<std::mutex> bloqueo(m_mxUsuario);
  if (lData < 1 || lData > static_cast<long>(m_SeriesUsuario.size())) return -1;
  return m_SeriesUsuario[static_cast<std::size_t>(lData - 1)].nEntrada;
}

int CAdministradorGrafico::AnotarEntradaUsuario(int nPropietario, int nEntrada) {
  if (nEntrada < 0) return 0;
  std::lock_guard<std::mutex> bloqueo(m_mxUsuario);
  const std::pair<int, int> par{nPropietario, nEntrada};
  if (std::find(m_EntradasUsuario.begin(), m_EntradasUsuario.end(), par) != m_EntradasUsuario.end()) return 0;
  m_EntradasUsuario.push_back(par);
  return 1;
}

std::vector<int> CAdministradorGrafico::GetEntradasUsuario(int nPropietario) {
  std::vector<int> entradas;
  {
    std::lock_guard<std::mutex> bloqueo(m_mxUsuario);
    for (const auto& [propietario, entrada] : m_EntradasUsuario)
      if (propietario == nPropietario) entradas.push_back(entrada);
  }
  // Only those the manager still holds for the owner (a release of the owner or of their input
  // took them away, and the index may since belong to another entry); the manager is asked without
  // this lock, by copy, as any thread may.
  if (CAdmFuentesAbstract* adm = m_pAdmFuentes) {
    std::erase_if(entradas, [adm, nPropietario](int e) {
      tagENTRADA_FUENTE copia;
      return !adm->CopiarEntrada(e, copia) || copia.Propietario != nPropietario;
    });
  }
  return entradas;
}

int CAdministradorGrafico::OlvidarEntradaUsuario(int nPropietario, int nEntrada) {
  std::lock_guard<std::mutex> bloqueo(m_mxUsuario);
  const auto antes = m_EntradasUsuario.size();
  std::erase_if(m_EntradasUsuario, [&](const std::pair<int, int>& p) {
    return p.first == nPropietario && (nEntrada == -1 || p.second == nEntrada);
  });
  return static_cast<int>(antes - m_EntradasUsuario.size());
}
