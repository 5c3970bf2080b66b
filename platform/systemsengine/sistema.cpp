#include "systemsengine/sistema.h"
#include "systemsengine/funcionessistemas.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSistema, CFuenteDatos)

CSistema::CSistema(CFuenteDatos* pFuente, int nLinea, CFuenteDatos* pEstadistica) : m_pEstadistica(pEstadistica) {
  AddProveedor(pFuente, nLinea);
  if (m_pEstadistica != nullptr) {
    CArray<tagPROVEEDOR> proveedores;
    proveedores.Add(tagPROVEEDOR{this, 0});
    m_pEstadistica->SetProveedores(proveedores);
  }
}

CSistema::~CSistema() { delete m_pEstadistica; }

int CSistema::GetTotalDatos(int nLinea) { return nLinea == 1 ? m_nCerrados : CFuenteDatos::GetTotalDatos(nLinea); }

void* CSistema::GetDatosEx(long lIndice, long) {
  if (lIndice < 0 || lIndice >= m_Negocios.GetSize()) return nullptr;
  return &m_Negocios[lIndice];
}

void CSistema::AgregarNegocioCerrado(const tagNEGOCIO& negocio) {
  tagNEGOCIO n = negocio;
  n.Cerrado = 1;
  n.Abierto = 0;
  m_Negocios.InsertAt(m_nCerrados, n);
  ++m_nCerrados;
}

void CSistema::CalcularEstadistica() {
  if (m_pEstadistica != nullptr) m_pEstadistica->Calcular(-1, -2, YRB_MODO_TOTAL);
}

void CSistema::ResetSistema() {
  m_Negocios.RemoveAll();
  m_nCerrados = 0;
  m_Ordenes.RemoveAll();
  m_dwClave = 0;
  m_Posiciones.clear();
  m_nPosiciones = 0;
  m_Ejecuciones.clear();  // what was raised for the last bar is kept: a recalculation raises it once
}

void CSistema::RestaurarFicticios() {}

// ---- orders ------------------------------------------------------------------------------------

int CSistema::Buy(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                  long lBarra) {
  return Colocar(COMPRAR, tipo, lContratos, dPrecio, etiqueta, pData, lBarra);
}

int CSistema::Sell(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                   long lBarra) {
  return Colocar(VENDER, tipo, lContratos, dPrecio, etiqueta, pData, lBarra);
}

int CSistema::ExitLong(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                       long lBarra) {
  return Colocar(SALIR_LARGO, tipo, lContratos, dPrecio, etiqueta, pData, lBarra);
}

int CSistema::ExitShort(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                        long lBarra) {
  return Colocar(SALIR_CORTO, tipo, lContratos, dPrecio, etiqueta, pData, lBarra);
}

int CSistema::Colocar(ACCION_ORDEN accion, TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta,
                      CFuenteDatos* pData, long lBarra) {
  if (pData == nullptr || lBarra < 0 || tipo < AtLimit || tipo > AtClose) return 0;
  const bool entrada = accion == COMPRAR || accion == VENDER;
  if (entrada && lContratos < 1) return 0;
  tagORDEN_PENDIENTE orden(pData, tipo, static_cast<int>(lBarra), static_cast<int>(entrada || lContratos > 0 ? lContratos : -1),
                           etiqueta, dPrecio);
  orden.Estado = accion;
  orden.Lado = (accion == COMPRAR || accion == SALIR_CORTO) ? 1 : 0;
  orden.Liquidacion = entrada ? 0 : 1;
  orden.Clave = ++m_dwClave;
  m_Ordenes.Add(orden);
  return 1;
}

BOOL CSistema::PrecioEjecucion(const tagORDEN_PENDIENTE& orden, int nBarra, double& dPrecio) {
  CFuenteDatos* f = orden.Fuente;
  if (f == nullptr || nBarra < 0 || nBarra >= f->GetTotalDatos(0)) return FALSE;
  const double apertura = f->GetDatos(nBarra, CAMPO_APERTURA, 0).d;
  const double maximo = f->GetDatos(nBarra, CAMPO_MAXIMO, 0).d;
  const double minimo = f->GetDatos(nBarra, CAMPO_MINIMO, 0).d;
  const double cierre = f->GetDatos(nBarra, CAMPO_CIERRE, 0).d;
  if (EsSinValor(apertura) || EsSinValor(maximo) || EsSinValor(minimo) || EsSinValor(cierre)) return FALSE;  // a gap
  const bool compra = orden.Lado != 0;
  const double p = orden.Precio;
  switch (orden.Tipo) {
    case AtClose:
      dPrecio = cierre;
      return TRUE;
    case AtMarket:
      dPrecio = apertura;
      return TRUE;
    case AtStop:
      if (p <= 0.0) {
        dPrecio = apertura;
        return TRUE;
      }
      if (compra ? maximo < p : minimo > p) return FALSE;
      dPrecio = compra ? std::max(apertura, p) : std::min(apertura, p);
      return TRUE;
    case AtLimit:
      if (p <= 0.0) {
        dPrecio = apertura;
        return TRUE;
      }
      if (compra ? minimo > p : maximo < p) return FALSE;
      dPrecio = compra ? std::min(apertura, p) : std::max(apertura, p);
      return TRUE;
    default:
      return FALSE;
  }
}

void CSistema::OnComprobarOrdenesPendientesCierres(int nBarra) {
  CArray<tagORDEN_PENDIENTE> quedan;
  // Executing may not touch m_Ordenes, so the list is walked as it was.
  const CArray<tagORDEN_PENDIENTE> ordenes = m_Ordenes;
  for (const tagORDEN_PENDIENTE& orden : ordenes) {
    double precio = 0.0;
    if (orden.Tipo == AtClose && orden.Barra <= nBarra && PrecioEjecucion(orden, orden.Barra, precio))
      Ejecutar(orden, orden.Barra, precio);
    else
      quedan.Add(orden);
  }
  m_Ordenes.Copy(quedan);
}

void CSistema::BorrarOrdenesPendientesViejas(int nBarra) {
  CArray<tagORDEN_PENDIENTE> quedan;
  for (const tagORDEN_PENDIENTE& orden : m_Ordenes)
    if (orden.Barra >= nBarra - 1) quedan.Add(orden);
  m_Ordenes.Copy(quedan);
}

void CSistema::BarrerBarraComprobandoOrdenes(int nBarra) { Barrer(nBarra, false); }

void CSistema::Barrer(int nBarra, bool bSoloAperturas) {
  CArray<tagORDEN_PENDIENTE> quedan;
  const CArray<tagORDEN_PENDIENTE> ordenes = m_Ordenes;
  for (const tagORDEN_PENDIENTE& orden : ordenes) {
    double precio = 0.0;
    const int ejecucion = orden.Barra + 1;
    if (orden.Tipo != AtClose && orden.Barra < nBarra && (!bSoloAperturas || orden.Liquidacion == 0) &&
        PrecioEjecucion(orden, ejecucion, precio))
      Ejecutar(orden, ejecucion, precio);
    else
      quedan.Add(orden);
  }
  m_Ordenes.Copy(quedan);
}

// ---- trades ------------------------------------------------------------------------------------

void CSistema::Ejecutar(const tagORDEN_PENDIENTE& orden, int nBarra, double dPrecio) {
  const INT_PTR antes = m_Negocios.GetSize();
  const int cerradosAntes = m_nCerrados;
  switch (orden.Estado) {
    case COMPRAR:
      Cerrar(orden, 0, -1, nBarra, dPrecio);
      Abrir(orden, 1, nBarra, dPrecio);
      break;
    case VENDER:
      Cerrar(orden, 1, -1, nBarra, dPrecio);
      Abrir(orden, 0, nBarra, dPrecio);
      break;
    case SALIR_LARGO:
      Cerrar(orden, 1, orden.Cantidad, nBarra, dPrecio);
      break;
    case SALIR_CORTO:
      Cerrar(orden, 0, orden.Cantidad, nBarra, dPrecio);
      break;
    default:
      break;
  }
  // An order that changed nothing (an exit without a position) raises nothing. An exit tells the
  // contracts it closed.
  if (m_Negocios.GetSize() == antes && m_nCerrados == cerradosAntes) return;
  long contratos = orden.Cantidad;
  if (orden.Liquidacion != 0) {
    contratos = 0;
    for (int i = cerradosAntes; i < m_nCerrados; ++i) contratos += m_Negocios[i].Contratos;
  }
  AnotarEjecucion(orden, contratos, nBarra, dPrecio);
}

void CSistema::Abrir(const tagORDEN_PENDIENTE& orden, int nLado, int nBarra, double dPrecio) {
  tagNEGOCIO n;
  n.FechaEntrada = orden.Fuente->GetDatos(nBarra, CAMPO_FECHA, 0).i;
  n.HoraEntrada = orden.Fuente->GetDatos(nBarra, CAMPO_HORA, 0).i;
  // Flat, the entry starts a position; otherwise it adds to the one held.
  if (GetTotalNegociosAbiertos() == 0) ++m_nPosiciones;
  m_Posiciones[orden.Clave] = tagENTRADA_POSICION{n.FechaEntrada, n.HoraEntrada, m_nPosiciones};
  n.Contratos = orden.Cantidad;
  n.PrecioEntrada = dPrecio;
  n.Lado = nLado;
  n.BarraEntrada = nBarra;
  n.EtiquetaEntrada = orden.Etiqueta;
  n.ClaveEntrada = orden.Clave;
  n.Abierto = 1;
  n.Fuente = orden.Fuente;
  m_Negocios.Add(n);
}

void CSistema::Cerrar(const tagORDEN_PENDIENTE& orden, int nLado, long lContratos, int nBarra, double dPrecio) {
  long quedan = lContratos > 0 ? lContratos : -1;  // -1: the whole position
  const std::int32_t fecha = orden.Fuente->GetDatos(nBarra, CAMPO_FECHA, 0).i;
  const std::int32_t hora = orden.Fuente->GetDatos(nBarra, CAMPO_HORA, 0).i;
  INT_PTR i = m_nCerrados;
  while (i < m_Negocios.GetSize() && quedan != 0) {
    if ((m_Negocios[i].Lado == 1) != (nLado == 1)) {
      ++i;
      continue;
    }
    tagNEGOCIO cerrado = m_Negocios[i];
    if (quedan > 0 && quedan < cerrado.Contratos) {  // part of this entry: the rest stays open
      cerrado.Contratos = static_cast<std::int32_t>(quedan);
      m_Negocios[i].Contratos -= static_cast<std::int32_t>(quedan);
      ++i;
      quedan = 0;
    } else {
      if (quedan > 0) quedan -= cerrado.Contratos;
      m_Negocios.RemoveAt(i);
    }
    cerrado.FechaSalida = fecha;
    cerrado.HoraSalida = hora;
    cerrado.PrecioSalida = dPrecio;
    cerrado.BarraSalida = nBarra;
    cerrado.EtiquetaSalida = orden.Etiqueta;
    cerrado.ClaveSalida = orden.Clave;
    cerrado.Cerrado = 1;
    cerrado.Abierto = 0;
    const double puntos = (dPrecio - cerrado.PrecioEntrada) * (cerrado.Lado == 1 ? 1.0 : -1.0);
    cerrado.Resultado[0] = puntos * cerrado.Contratos;
    cerrado.Resultado[1] = cerrado.PrecioEntrada != 0.0 ? puntos * 100.0 / cerrado.PrecioEntrada : 0.0;
    cerrado.Resultado[2] = puntos;
    m_Negocios.InsertAt(m_nCerrados, cerrado);
    ++m_nCerrados;
    ++i;  // the open trades moved one place up
  }
}
