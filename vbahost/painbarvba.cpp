/*
 * Keeps the records a user's paint bar or study paints and serves them to the chart as a data
 * source. Painting keeps the array sorted by bar and then line, one record for each pair, and the
 * searches rest on that order. The published total is a separate count, brought level with the
 * array by ActualizarTotal. A calculation clears old records when it must, then prepares the
 * request, posts the range to the worker and closes the request.
 */
#include "vbahost/painbarvba.h"

#include "vbahost/threadsvba.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPainbarVba, CFuenteLineal)

// ---- CPainbarVba ---------------------------------------------------------------------------------

CPainbarVba::CPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pAdmGrafico,
                         CFuenteDatos* pFuente)
    : CFuenteLineal("PainbarVba", -1, pFuente, 0), CPropietarioVba(progId, pAdmGrafico) {
  SetSincronizable(0);
  SetNombreFuente(codigo);
}

// Stops the worker while the records it paints into still exist.
CPainbarVba::~CPainbarVba() { DetenerThread(); }

int CPainbarVba::GetTotalDatos(int nLinea) { return CFuenteDatos::GetTotalDatos(nLinea); }

void* CPainbarVba::GetDatosEx(long lIndice, long) {
  if (lIndice < 0 || lIndice >= m_Registros.GetSize()) return nullptr;
  // Points into the array itself, so the address should not be kept across a paint or a clear,
  // which can move or remove the record.
  return &m_Registros[lIndice];
}

st_variable CPainbarVba::GetDatos(int nIndice, int nCampo, int) {
  if (nIndice < 0 || nIndice >= m_Registros.GetSize()) return st_variable(YRB_SIN_VALOR);
  const tagREGISTRO_PINTURA& r = m_Registros[nIndice];
  if (nCampo == CAMPO_FECHA) return st_variable(static_cast<int>(r.GetFecha()));
  if (nCampo == CAMPO_HORA) return st_variable(static_cast<int>(r.GetHora()));
  if (nCampo == CAMPO_VOLUMEN) return st_variable(0.0);
  if (nCampo < CAMPO_CIERRE || nCampo > CAMPO_APERTURA) return st_variable();
  switch (r.Tipo) {
    case PINTURA_SERIE:
      return st_variable(r.Punto.Precio);
    case PINTURA_COLUMNA:
      // A column has two prices for four fields: close and maximum read its top, minimum and open
      // its bottom.
      return st_variable(nCampo <= CAMPO_MAXIMO ? r.Columna.Maximo : r.Columna.Minimo);
    default: {
      const double valores[] = {r.Velas.Cierre, r.Velas.Maximo, r.Velas.Minimo, r.Velas.Apertura};
      // The field number is the index, so the array must follow the order of the field constants.
      return st_variable(valores[nCampo]);
    }
  }
}

long CPainbarVba::SeekFecha(long lFecha, long lHora, int nModo, int) {
  // Mode 1: the first record at or after the date and time; mode 0: the last at or before it.
  const long total = std::min(static_cast<long>(CFuenteDatos::GetTotalDatos(0)), static_cast<long>(m_Registros.GetSize()));
  long lo = 0, hi = total;  // the first record past the bound lies in [lo, hi]
  while (lo < hi) {
    const long mitad = lo + (hi - lo) / 2;
    const tagREGISTRO_PINTURA& r = m_Registros[mitad];
    const bool pasado = nModo == 0 ? (r.GetFecha() < lFecha || (r.GetFecha() == lFecha && r.GetHora() <= lHora))
                                   : (r.GetFecha() < lFecha || (r.GetFecha() == lFecha && r.GetHora() < lHora));
    if (pasado)
      lo = mitad + 1;
    else
      hi = mitad;
  }
  // With times 100, 200, 200, 300 on one date and 200 asked for, mode 0 ends with lo at 3 and
  // answers 2, while mode 1 ends at 1 and answers 1. Nothing at or before the time gives -1 here
  // too, as lo is then 0.
  if (nModo == 0) return lo - 1;
  return lo < total ? lo : -1;
}

int CPainbarVba::Pintar(const tagREGISTRO_PINTURA& registro) {
  auto antes = [](const tagREGISTRO_PINTURA& a, const tagREGISTRO_PINTURA& b) {
    return a.Barra != b.Barra ? a.Barra < b.Barra : a.Linea < b.Linea;
  };
  // The usual call paints the last bar: a look at the end before the search.
  INT_PTR i = m_Registros.GetSize();
  if (i > 0 && antes(m_Registros[i - 1], registro)) return static_cast<int>(m_Registros.Add(registro));
  INT_PTR lo = 0, hi = i;
  while (lo < hi) {
    const INT_PTR mitad = lo + (hi - lo) / 2;
    if (antes(m_Registros[mitad], registro))
      lo = mitad + 1;
    else
      hi = mitad;
  }
  // Neither sorts before the other, so bar and line are equal and the record is replaced. With
  // (10,1), (10,2), (11,1) held, painting (10,2) overwrites index 1, and (10,3) is inserted at
  // index 2.
  if (lo < m_Registros.GetSize() && !antes(registro, m_Registros[lo])) {
    m_Registros[lo] = registro;
  } else {
    m_Registros.InsertAt(lo, registro);
  }
  return static_cast<int>(lo);
}

void CPainbarVba::ActualizarTotal() { CFuenteDatos::SetTotalDatos(static_cast<int>(m_Registros.GetSize()), 0); }

void CPainbarVba::Vaciar() {
  m_Registros.RemoveAll();
  ActualizarTotal();
}

// ---- the calculation ---------------------------------------------------------------------------

int CPainbarVba::SetParametros(const CParametros* pParametros) {
  CFuenteLineal::SetParametros(pParametros);
  return PostSetParametros();
}

void CPainbarVba::SetStartBar(long lBarra) { CFuenteDatos::SetStartBar(lBarra); }

CThreadBase* CPainbarVba::CrearThread() { return new CThreadBar; }

void CPainbarVba::PreCalcular(long lPrimera, long lUltima, YrbModoEx modo) { Calcular(lPrimera, lUltima, modo); }

void CPainbarVba::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  // Comes before any clearing, so a skipped call leaves the painted records as they were.
  if (PropietarioOcupado(*this) || !PuedeCalcular()) return;
  for (int i = 0; i < GetNumeroProveedores(); ++i) {
    CFuenteDatos* f = GetProveedor(i).Fuente;
    if (f != nullptr && f != this && f->IsSpecialCompresion(0) != 0) Vaciar();
  }
  const BOOL bTotal = modo == YRB_MODO_TOTAL;
  if (bTotal) Vaciar();
  // Leaves before the request is prepared, so there is none to close; a total run has already
  // emptied the records by then.
  if (!AcotarRango(lPrimera, lUltima, GetTotalProveedor(), bTotal)) return;
  PrepararPeticion(*this, bTotal);
  SetRT(bTotal ? 0 : 1);
  PostCalculateRange(lPrimera, lUltima);
  TerminarPeticion(*this);
}
