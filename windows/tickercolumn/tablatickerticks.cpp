// The vertical ticker's feed object: the tick batch written into the top rows, and the colour
// state of each chosen symbol.
#include "tickercolumn/tablatickerticks.h"

#include "symbols/campos.h"
#include "tickercolumn/ticker.h"

IMPLEMENT_DYNAMIC(CTablaTickerTicks, CTablaConTicks)

namespace {

constexpr int kCampoUltimo = 1;
constexpr int kCampo3 = 3;
constexpr int kCampo4 = 4;

// Compares codes exactly, case included, whereas the state search below ignores case.
bool Seleccionado(const CStringArray& lista, const CString& codigo) {
  for (INT_PTR i = 0; i < lista.GetSize(); ++i)
    if (lista[i] == codigo) return true;
  return false;
}

}  // namespace

CTablaTickerTicks::CTablaTickerTicks(std::shared_ptr<CAdmDataVendor> pVendors,
                                     std::shared_ptr<CAdmMercados> pMercados,
                                     std::shared_ptr<CAdmSimbolos> pSimbolos)
    : CTablaConTicks(std::move(pVendors), std::move(pMercados), std::move(pSimbolos)) {}

CTablaTickerTicks::~CTablaTickerTicks() = default;

CTicker* CTablaTickerTicks::GetTicker() const { return dynamic_cast<CTicker*>(m_pLista); }

// Returns null for an unknown id. The map is not changed after the first call, so a returned
// pointer stays good as long as this object lives.
const CString* CTablaTickerTicks::NombreCampo(int nId) {
  if (!m_bNombresHechos) {
    m_bNombresHechos = true;
    if (CAdmCampos* campos = GetCampos()) {
      const int n = campos->GetSize();
      for (int i = 0; i < n; ++i) {
        const st_campo campo = campos->GetItem(i);
        m_aNombrePorId.emplace(campo.Id, orv::GetTextField(campo.Nombre));
      }
    }
  }
  const auto it = m_aNombrePorId.find(nId);
  return it == m_aNombrePorId.end() ? nullptr : &it->second;
}

// ---- the tick batch ----------------------------------------------------------------------------

void CTablaTickerTicks::OnTicks(CArrayTick& ticks) {
  CTicker* ticker = GetTicker();
  if (!ticker) return;
  m_pSimbolos = ticker->GetSimbolosSeleccionados();
  if (!m_pSimbolos) return;

  // Both early returns come before this call, so every InicioTicks is matched by the FinTicks at
  // the end.
  ticker->InicioTicks();
  bool hayUltimo = false;
  double dUltimo = 0;
  CString anterior;
  const INT_PTR total = ticks.GetSize();
  for (INT_PTR i = 0; i < total; ++i) {
    const tagTICK& tick = ticks[i];
    if (!Seleccionado(*m_pSimbolos, tick.Simbolo)) continue;

    int nEstado = Buscar(tick.Simbolo);
    if (nEstado < 0) {
      // A symbol without a state (a ticker just read from a file): the states are made again
      // from the selection and this tick goes on.
      ArreglarConcordancias();
      // The rebuild replaces the whole vector, so the index has to be looked up again.
      nEstado = Buscar(tick.Simbolo);
      if (nEstado < 0) continue;
    }
    // Works on a copy, which is stored back at the end of the pass.
    st_estado_ticker estado = m_aEstados[static_cast<std::size_t>(nEstado)];

    const CString* nombre = NombreCampo(tick.Campo);
    if (nombre) {
      if (tick.Campo == kCampoUltimo) {
        hayUltimo = true;
        dUltimo = tick.Valor;
      } else if (tick.Campo == kCampo3) {
        estado.bCampo3 = 1;
        estado.dCampo3 = tick.Valor;
      } else if (tick.Campo == kCampo4) {
        estado.bCampo4 = 1;
        estado.dCampo4 = tick.Valor;
      }

      // The first column with a matching heading wins. With no match no row is opened, yet a field
      // 3 or 4 value noted above is still kept in the state.
      int nCol = -1;
      const int nCols = ticker->GetNumberCols();
      for (int c = 0; c < nCols; ++c) {
        if (*nombre == ticker->QuickGetText(c, -1)) {
          nCol = c;
          break;
        }
      }

      if (nCol >= 0) {
        // The code compared is that of the last tick that reached a column. If A is drawn, B has
        // no column and A follows, the second A stays in the same row.
        if (i == 0 || tick.Simbolo.CompareNoCase(anterior) != 0) {
          ticker->AnadirFila(0);
          if (CUGCell* lateral = ticker->GetStoredCell(-1, 0)) {
            lateral->SetText(tick.Simbolo.Mid(6));
            lateral->UnSetFont();
            lateral->SetBackColor(ticker->GetColorFondosCodigo());
            lateral->SetTextColor(ticker->GetColorFuente());
          }
          ticker->RedrawCell(-1, 0);
        }
        CUGCell* celda = ticker->GetStoredCell(nCol, 0);
        if (celda) {
          celda->SetText(tick.Texto);
          celda->SetBackColor(ticker->GetColorFondoCeldas());
          celda->SetTextColor(ticker->GetColorFuente());
        }

        // With field 3 at 10.1 and field 4 at 10.2, a trade at 10.1 gives the field-3 colour; a
        // later one at 10.15 matches neither and keeps it. If both fields are equal, field 3 wins.
        if (hayUltimo && estado.bCampo3 && estado.bCampo4) {
          if (dUltimo == estado.dCampo3) estado.crColor = kColorCampo3;
          else if (dUltimo == estado.dCampo4) estado.crColor = kColorCampo4;
          for (int c = 0; c < nCols - 1; ++c)
            if (CUGCell* otra = ticker->GetStoredCell(c, 0)) otra->SetTextColor(estado.crColor);
          ticker->RedrawRow(0);
        }

        // Has to follow the default colour set above. A fresh state holds 0, so the text stays
        // black until a trade has matched.
        if (celda) {
          celda->SetTextColor(estado.crColor);
          celda->UnSetFont();
        }
        ticker->RedrawCell(nCol, 0);
        ticker->m_bPintarAlFinal = true;
        anterior = tick.Simbolo;
      }
    }
    m_aEstados[static_cast<std::size_t>(nEstado)] = estado;
  }
  ticker->FinTicks();
}

// ---- the colour states --------------------------------------------------------------------------

int CTablaTickerTicks::Buscar(const CString& strCodigo, int* posicion) const {
  // Binary search that ends with the insertion point in bajo. Looking for BB among AA, CC, EE
  // tries CC, then AA, and stops with bajo = 1, between the two.
  int bajo = 0;
  int alto = static_cast<int>(m_aEstados.size()) - 1;
  while (bajo <= alto) {
    const int medio = bajo + (alto - bajo) / 2;
    const int orden = strCodigo.CompareNoCase(m_aEstados[static_cast<std::size_t>(medio)].strCodigo);
    if (orden == 0) {
      if (posicion) *posicion = medio;
      return medio;
    }
    if (orden < 0) alto = medio - 1;
    else bajo = medio + 1;
  }
  if (posicion) *posicion = bajo;
  return -1;
}

// Inserting at the position found keeps the order the search relies on. A code already there, in
// any case, is ignored and keeps its state.
void CTablaTickerTicks::Insertar(const CString& strCodigo) {
  int posicion = 0;
  if (Buscar(strCodigo, &posicion) >= 0) return;
  st_estado_ticker estado;
  estado.strCodigo = strCodigo;
  m_aEstados.insert(m_aEstados.begin() + posicion, estado);
}

// The pointer goes into the vector, so it is good only until states are inserted or cleared.
const st_estado_ticker* CTablaTickerTicks::BuscarEstado(const CString& strCodigo) const {
  const int n = Buscar(strCodigo);
  return n < 0 ? nullptr : &m_aEstados[static_cast<std::size_t>(n)];
}

// A null selection still empties the states.
void CTablaTickerTicks::ComunicaSeleccion(CArrayValorComunic* pSeleccion) {
  m_aEstados.clear();
  if (!pSeleccion) return;
  for (int i = 0; i < pSeleccion->GetSize(); ++i) Insertar(orv::tablas::CodigoDe(pSeleccion->GetAt(i)));
}

// Without a ticker or a selection the old states stay. Otherwise remembered field values and
// colours are lost for every symbol, not just the one that was missing.
void CTablaTickerTicks::ArreglarConcordancias() {
  CTicker* ticker = GetTicker();
  m_pSimbolos = ticker ? ticker->GetSimbolosSeleccionados() : nullptr;
  if (!m_pSimbolos) return;
  m_aEstados.clear();
  for (INT_PTR i = 0; i < m_pSimbolos->GetSize(); ++i) Insertar((*m_pSimbolos)[i]);
}

void CTablaTickerTicks::VerificarRegistroSimbolo() {
  if (CTicker* ticker = GetTicker()) ticker->ReRegistrar();
}
