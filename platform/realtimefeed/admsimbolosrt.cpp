/*
 * Keeps one count per code and turns the counts that leave or reach zero into messages for the
 * transport. Registering and unregistering a single code go through the list versions, so the
 * rules stand in one place. The lock covers the counting and is released before anything is sent,
 * because m_lock is not recursive and a transport that asked for GetRegistros under it would
 * block.
 */
#include "realtimefeed/admsimbolosrt.h"

#include "realtimefeed/protocolo.h"

IMPLEMENT_DYNAMIC(CAdmSimbolosRT, CObjectYrb)

CAdmSimbolosRT::CAdmSimbolosRT() = default;
CAdmSimbolosRT::~CAdmSimbolosRT() = default;

int CAdmSimbolosRT::RegistrarSimbolo(st_registrar_simbolo registro, int nModo) {
  CArrayExSin<st_registrar_simbolo> lista;
  lista.Add(registro);
  return RegistrarSimbolos(lista, nModo);
}

int CAdmSimbolosRT::RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nModo) {
  CArrayExSin<st_registrar_simbolo> nuevos;
  int aceptados = 0;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const st_registrar_simbolo& r : registros) {
      const CString codigo = r.GetCodigo();
      if (codigo.IsEmpty()) continue;
      ++aceptados;
      // A new code starts at 0 in the map, so its first registration gives 1. A code twice in one
      // list counts 2 but is sent once.
      if (++m_cuentas[codigo.Str()] == 1) nuevos.Add(st_registrar_simbolo(codigo, r.Flag));
    }
  }
  if (!nuevos.IsEmpty()) {
    const int r = EnviarAltaSimbolos(nuevos, 0, nModo);
    // A list of one code passes on the transport's answer unless that is 0; longer lists answer
    // how many codes were accepted. The counts stay whatever the transport says.
    if (registros.GetSize() == 1) return r != 0 ? r : aceptados;
  }
  return aceptados;
}

int CAdmSimbolosRT::DesRegistrarSimbolo(st_registrar_simbolo registro) {
  CArrayExSin<st_registrar_simbolo> lista;
  lista.Add(registro);
  return DesRegistrarSimbolos(lista);
}

int CAdmSimbolosRT::DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros) {
  CArrayExSin<st_registrar_simbolo> bajas;
  int quitados = 0;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const st_registrar_simbolo& r : registros) {
      auto it = m_cuentas.find(r.GetCodigo().Str());
      if (it == m_cuentas.end()) continue;
      // Counts each registration removed, even when others keep the code alive.
      ++quitados;
      if (--it->second == 0) {
        // Must come before the erase, which destroys the key being read.
        bajas.Add(st_registrar_simbolo(CString(it->first), r.Flag));
        m_cuentas.erase(it);
      }
    }
  }
  if (!bajas.IsEmpty()) EnviarBajaSimbolos(bajas);
  return quitados;
}

void CAdmSimbolosRT::OnTicks(CArrayTick& ticks) { RepartirTicks(ticks); }

int CAdmSimbolosRT::GetRegistros(const CString& codigo) const {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_cuentas.find(codigo.Str());
  return it == m_cuentas.end() ? 0 : it->second;
}

std::vector<CString> CAdmSimbolosRT::GetSimbolosRegistrados() const {
  std::lock_guard<std::mutex> lock(m_lock);
  std::vector<CString> out;
  out.reserve(m_cuentas.size());
  for (const auto& [codigo, n] : m_cuentas) out.emplace_back(codigo);
  return out;
}

int CAdmSimbolosRT::ReenviarRegistros(int nModo) {
  CArrayExSin<st_registrar_simbolo> lista;
  // The map keeps no flags, so the codes go out again without the ones they were registered with.
  for (const CString& c : GetSimbolosRegistrados()) lista.Add(st_registrar_simbolo(c));
  if (lista.IsEmpty()) return 0;
  return EnviarAltaSimbolos(lista, 0, nModo);
}

void CAdmSimbolosRT::OlvidarRegistros() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_cuentas.clear();
}

CString CAdmSimbolosRT::FormarTick(const char* pszTexto) const {
  if (pszTexto == nullptr) return CString();
  std::string out;
  for (const auto& t : orv::rt::LeerTicks(pszTexto)) {
    if (!out.empty()) out += '\n';
    out += orv::rt::FormarLineaTick(t.codigo, t.campo, t.texto).Str();
  }
  return CString(std::move(out));
}

int CAdmSimbolosRT::EnviarAltaSimbolos(CArrayExSin<st_registrar_simbolo>&, int, int) { return 0; }
int CAdmSimbolosRT::EnviarBajaSimbolos(CArrayExSin<st_registrar_simbolo>&) { return 0; }
