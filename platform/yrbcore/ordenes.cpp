/*
 * Fills an order record from its seven arguments; the source pointer is stored without being freed
 * by the record, and Texto2 to Texto5 start empty by default construction.
 */
#include "yrbcore/ordenes.h"

tagORDEN_PENDIENTE::tagORDEN_PENDIENTE(CFuenteDatos* fuente, int tipo, int barra, int cantidad,
                                       const CString& etiqueta, double precio, const CString& texto)
    : Fuente(fuente), Tipo(tipo), Barra(barra), Cantidad(cantidad), Estado(0), Liquidacion(0), Lado(0),
      Precio(precio), Fecha(0), Hora(0), Etiqueta(etiqueta), Clave(0), Valor1(0.0), Valor2(0.0),
      Texto(texto), Entero1(0), Entero2(0), Entero3(0), Importe(0.0), Clase(2), Valor3(0.0), Marca(0) {}
