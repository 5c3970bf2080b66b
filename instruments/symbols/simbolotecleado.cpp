/*
 * Finds the symbols that a typed text names. A text shaped like a full code is looked up directly;
 * any other is folded and compared with each symbol's folded code and name, first as an exact code
 * or a beginning, then, if nothing was found, as a part. The matches are finally narrowed to exact
 * codes or to a single exact name. The results are pointers obtained from the table, so they
 * should not be kept across changes to it.
 */
#include "symbols/simbolotecleado.h"

#include "base/collate.h"
#include "base/fields.h"
#include "symbols/simbolos.h"

namespace orv::simbolos {

// The length test guarantees a seventh character to look at: "010001" fails there, "010001.IBEX"
// passes, and "0100012X" fails because its seventh character is a digit.
bool EsCodigoCompleto(std::string_view t) {
  if (t.size() <= std::size_t(kDigitosVendorMercado)) return false;
  for (int i = 0; i < kDigitosVendorMercado; ++i)
    if (t[std::size_t(i)] < '0' || t[std::size_t(i)] > '9') return false;
  return t[kDigitosVendorMercado] < '0' || t[kDigitosVendorMercado] > '9';
}

bool CodigoExacto(std::string_view patron, std::string_view codigo) {
  return codigo.size() > std::size_t(kDigitosVendorMercado) && codigo.substr(kDigitosVendorMercado) == patron;
}

bool CoincideComodin(std::string_view patron, std::string_view texto) {
  // The usual walk with one way back: a "*" first takes nothing, and on a mismatch the last "*"
  // takes one character more. Linear in practice, never worse than the product of the lengths.
  std::size_t p = 0, t = 0, estrella = std::string_view::npos, desde = 0;
  while (t < texto.size()) {
    // Tested before the plain comparison, so a "*" in the pattern stays a wildcard even where the
    // text holds a "*" too.
    if (p < patron.size() && patron[p] == '*') {
      estrella = p++;
      desde = t;
    } else if (p < patron.size() && patron[p] == texto[t]) {
      ++p;
      ++t;
    } else if (estrella != std::string_view::npos) {
      // Text left over after the pattern's end comes here as well: with "b*a" and "banana" the
      // star grows until the "a" matched is the last one.
      p = estrella + 1;
      t = ++desde;
    } else {
      return false;
    }
  }
  while (p < patron.size() && patron[p] == '*') ++p;
  return p == patron.size();
}

bool CoincideBusqueda(std::string_view patron, bool contiene, std::string_view codigo, std::string_view nombre) {
  if (patron.find('*') != std::string_view::npos) {
    // "*" stands for any text: the pattern is matched whole against the code (with and without
    // its vendor and market) and the name, open at its end, and at both ends with `contiene`.
    const std::string abierto = (contiene ? "*" : "") + std::string(patron) + "*";
    const std::string_view resto =
        codigo.size() > std::size_t(kDigitosVendorMercado) ? codigo.substr(kDigitosVendorMercado) : codigo;
    return CoincideComodin(abierto, codigo) || CoincideComodin(abierto, resto) || CoincideComodin(abierto, nombre);
  }
  if (contiene) return codigo.find(patron) != std::string_view::npos || nombre.find(patron) != std::string_view::npos;
  // The exact test is needed because a stored code begins with its six digits: "ibe" is not the
  // beginning of "010001ibe".
  return codigo.starts_with(patron) || nombre.starts_with(patron) || CodigoExacto(patron, codigo);
}

std::vector<const tagSIMBOLO*> SimbolosTecleados(CAdmSimbolos& tabla, const CString& texto) {
  CString t = texto;
  t.Trim();
  if (t.IsEmpty()) return {};
  CString mayusculas = t;
  mayusculas.MakeUpper();
  // Once the text has this shape the answer is final: an unknown full code gives no symbols rather
  // than a search by name.
  if (EsCodigoCompleto(mayusculas.View())) {
    if (const tagSIMBOLO* s = tabla.GetItemFromName(mayusculas)) return {s};
    return {};
  }
  const std::string patron = FoldForSearch(t.View());
  struct Plegado {
    const tagSIMBOLO* simbolo;
    std::string codigo, nombre;
  };
  // Folded once here, since the loop below may go over the table twice.
  std::vector<Plegado> todos;
  todos.reserve(std::size_t(tabla.GetSize()));
  for (long i = 0; i < tabla.GetSize(); ++i)
    if (const tagSIMBOLO* s = tabla.GetItem(i))
      todos.push_back({s, FoldForSearch(GetTextField(s->Codigo).View()), FoldForSearch(GetTextField(s->Nombre).View())});
  std::vector<const tagSIMBOLO*> encontrados, codigosExactos, nombresExactos;
  for (const bool contiene : {false, true}) {
    for (const Plegado& p : todos) {
      if (!CoincideBusqueda(patron, contiene, p.codigo, p.nombre)) continue;
      encontrados.push_back(p.simbolo);
      if (CodigoExacto(patron, p.codigo)) codigosExactos.push_back(p.simbolo);
      else if (p.nombre == patron) nombresExactos.push_back(p.simbolo);
    }
    if (!encontrados.empty()) break;
  }
  // There can be several, as the same code may exist under different vendors or markets.
  if (!codigosExactos.empty()) return codigosExactos;
  // Two symbols sharing the whole name do not settle the choice, so then all the matches are
  // returned.
  if (encontrados.size() > 1 && nombresExactos.size() == 1) return nombresExactos;
  return encontrados;
}

}  // namespace orv::simbolos
