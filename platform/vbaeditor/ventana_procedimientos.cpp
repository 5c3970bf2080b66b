// The procedure box (see ventana_procedimientos.h).
#include "vbaeditor/ventana_procedimientos.h"

#include "vba/vba.h"

namespace orv::vbaeditor {

// Row i of the box stands for m_entradas[i]; SeguirLinea and LineaSeleccionada rely on the two
// sharing indexes.
void CCuadroProcedimientos::Cargar(const std::vector<std::string>& lineas) {
  std::string texto;
  for (const std::string& l : lineas) texto.append(l).append("\n");
  const std::vector<orv::vba::ProcedureOutline> esquema = orv::vba::Outline(texto);

  std::vector<Entrada> entradas;
  const int total = static_cast<int>(lineas.size());
  const int primera = esquema.empty() ? total + 1 : esquema.front().startLine;
  entradas.push_back(Entrada{kDeclaraciones, 1, 1, primera - 1});
  static const char* const kTipos[] = {"", " [Let]", " [Set]", " [Get]"};
  for (const orv::vba::ProcedureOutline& p : esquema) {
    const char* tipo = p.kind >= 0 && p.kind <= 3 ? kTipos[p.kind] : "";
    // An end line of zero or less stretches the procedure to the module's last line.
    entradas.push_back(Entrada{p.name + tipo, p.bodyLine, p.startLine, p.endLine > 0 ? p.endLine : total});
  }
  std::string clave;
  for (const Entrada& e : entradas)
    clave += e.texto + '\x01' + std::to_string(e.linea) + '\x01' + std::to_string(e.inicio) + '\x01' + std::to_string(e.fin) + '\n';
  if (clave == m_clave && GetCount() == static_cast<int>(entradas.size())) {
    m_entradas = std::move(entradas);
    return;
  }
  m_clave = std::move(clave);
  m_entradas = std::move(entradas);
  // Read before ResetContent, which drops the selection. The row number is kept, not the name,
  // until SeguirLinea runs again.
  const int seleccion = GetCurSel();
  ResetContent();
  for (const Entrada& e : m_entradas) AddString(e.texto.c_str());
  SetCurSel(seleccion >= 0 && seleccion < GetCount() ? seleccion : 0);
}

void CCuadroProcedimientos::SeguirLinea(int linea) {
  // Lines outside every procedure fall to row 0, the declarations.
  int elegida = 0;
  for (std::size_t i = 1; i < m_entradas.size(); ++i)
    if (linea >= m_entradas[i].inicio && linea <= m_entradas[i].fin) elegida = static_cast<int>(i);
  if (GetCurSel() != elegida && elegida < GetCount()) SetCurSel(elegida);
}

int CCuadroProcedimientos::LineaSeleccionada() const {
  const int i = GetCurSel();
  // GetCurSel is negative without a selection; 0 cannot be mistaken for a line, as lines count
  // from 1.
  return i >= 0 && i < static_cast<int>(m_entradas.size()) ? m_entradas[static_cast<std::size_t>(i)].linea : 0;
}

}  // namespace orv::vbaeditor
