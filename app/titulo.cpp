/*
 * Works out title strings purely from the values passed in, touching no window and keeping no
 * state between calls.
 */
#include "app/titulo.h"

namespace orv::app {

CString TextoProducto(const CString& version) {
  CString v = version;
  // Blanks go before the cut, so "2, 0, 0, 0" also yields "2.0".
  v.Remove(' ');
  v.Replace(",", ".");
  return "Orvantis  " + v.Left(3);
}

std::optional<CString> NuevoTitulo(const EstadoTitulo& e, const CString& producto) {
  if (!e.hayDocumento) {
    const CString titulo = e.wksAbierto ? e.nombreWks + " : " + producto : producto;
    if (titulo.CompareNoCase(e.tituloActual) == 0) return std::nullopt;
    return titulo;
  }
  if (e.textoDocumento.IsEmpty()) return std::nullopt;
  CString texto = producto + " - " + e.textoDocumento;
  if (e.documentoMaximizado) {
    // The search finds the first separator, so a caption such as "SAN - Diario" is dropped whole,
    // provided producto has no " - " itself.
    const int guion = texto.Find(" - ");
    if (guion >= 0) texto = texto.Left(guion);
  }
  const int dosPuntos = texto.Find(" : ");
  if (dosPuntos < 0) return e.nombreWks + " : " + texto;
  if (texto.Left(dosPuntos) == e.nombreWks) return std::nullopt;
  return e.nombreWks + " : " + texto.Mid(dosPuntos + 2);
}

}  // namespace orv::app
