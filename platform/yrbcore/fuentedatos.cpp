#include "yrbcore/fuentedatos.h"

IMPLEMENT_DYNAMIC(CYrbEV, CObject)
IMPLEMENT_DYNAMIC(CFuenteDatos, CObjectYrb)

CFuenteDatos::CFuenteDatos(const CString& nombre, long lTipo) : m_strNombre(nombre), m_lTipoFuente(lTipo) {}

CFuenteDatos::~CFuenteDatos() = default;

tagSIMBOLO* CFuenteDatos::GetSimbolo(int) { return nullptr; }

int CFuenteDatos::GetTotalDatos(int) { return m_nTotalDatos; }

void CFuenteDatos::SetTotalDatos(int nTotal, int) { m_nTotalDatos = nTotal < 0 ? 0 : nTotal; }

st_variable CFuenteDatos::GetDatos(int, int, int) { return st_variable(YRB_SIN_VALOR); }

long CFuenteDatos::GetOffset() { return 0; }

const double* CFuenteDatos::GetSerieContigua(int, int) { return nullptr; }

CFuenteDatos* CFuenteDatos::GetFuentePrimaria(int) {
  CFuenteDatos* actual = this;
  // A chain longer than this is a loop: no chart nests calculations that deep.
  for (int paso = 0; paso < 256; ++paso) {
    if (actual->GetNumeroProveedores() == 0) return actual;
    CFuenteDatos* siguiente = actual->GetProveedor(0).Fuente;
    if (siguiente == nullptr || siguiente == actual) return actual;
    actual = siguiente;
  }
  return actual;
}

int CFuenteDatos::SetParametros(const CParametros* pParametros) {
  if (pParametros == nullptr) {
    m_Parametros.RemoveAll();
    return 1;
  }
  m_Parametros.Copy(*pParametros);
  return 1;
}

void CFuenteDatos::ModificarParametros(st_variable*) {}

void CFuenteDatos::OnCloned(CFuenteDatos*) {}

void CFuenteDatos::PreCalcular(long lPrimera, long lUltima, YrbModoEx modo) { Calcular(lPrimera, lUltima, modo); }

void CFuenteDatos::Calcular(long, long, YrbModoEx) {}

void CFuenteDatos::ResetLineas(YrbModoEx) {}

void CFuenteDatos::SetLastBarProcess(long lBarra) {
  m_lLastBarProcess = lBarra;
  m_lBarraActual = lBarra;
}

int CFuenteDatos::IsSpecialCompresion(int) { return 0; }
int CFuenteDatos::Alert(CString) { return 0; }
int CFuenteDatos::EsLineaValida(int) { return 1; }
void* CFuenteDatos::GetDatosEx(long, long) { return nullptr; }
int CFuenteDatos::OnPosicionarBD(long, long) { return 0; }
void CFuenteDatos::PutDatos(st_variable, int, int, int) {}
void CFuenteDatos::Cargar(CString) {}
void CFuenteDatos::Inicializar() {}
long CFuenteDatos::GetHoraInicial() { return 0; }
long CFuenteDatos::GetHoraFinal() { return 0; }

tagPROVEEDOR& CFuenteDatos::GetProveedor(int i) {
  if (i < 0 || i >= GetNumeroProveedores()) {
    m_ProveedorVacio = tagPROVEEDOR{};
    return m_ProveedorVacio;
  }
  return m_Proveedores[i];
}

int CFuenteDatos::AddProveedor(CFuenteDatos* pFuente, int nLinea) {
  return static_cast<int>(m_Proveedores.Add(tagPROVEEDOR{pFuente, nLinea}));
}

void CFuenteDatos::SetTotalBarrasVirt(int n) {
  const std::size_t total = n < 0 ? 0 : static_cast<std::size_t>(n);
  const std::size_t antes = m_BarrasVirt.size();
  m_BarrasVirt.resize(total);
  for (std::size_t i = antes; i < total; ++i) m_BarrasVirt[i] = static_cast<DWORD>(i);
}

BOOL CFuenteDatos::SetIdxBarraVirt(int nIndice, DWORD dwBarra) {
  if (nIndice < 0 || static_cast<std::size_t>(nIndice) >= m_BarrasVirt.size()) return FALSE;
  m_BarrasVirt[static_cast<std::size_t>(nIndice)] = dwBarra;
  return TRUE;
}

BOOL CFuenteDatos::BarraVirtToBarraFisica(int& nBarra) const {
  if (nBarra < 0 || static_cast<std::size_t>(nBarra) >= m_BarrasVirt.size()) return FALSE;
  nBarra = static_cast<int>(m_BarrasVirt[static_cast<std::size_t>(nBarra)]);
  return TRUE;
}
