/*
 * Runs a script of actions against the editor in a fixed order. Cargar reads the lines and sets up
 * the context and dialog driver, Preparar runs the leading lines that must precede the window,
 * Ejecutar takes over at m_siguiente, and Terminar checks what is left. Without a loaded script
 * the last three return 0 at once.
 */
#include "editor/guioneditor.h"

#include "editor/ventanaeditor.h"
#include "ui/core/winapp.h"

#include <cstdio>

namespace orv::livaro {

struct CGuionEditor::ContextoEditor : orv::guion::Contexto {
  CVentanaEditor* ventana = nullptr;
};

namespace {

using orv::guion::Contexto;

// Null for a context that is not the editor's, or before Ejecutar sets the window; the actions
// turn that into an error text.
CVentanaEditor* Ventana(Contexto& ctx) {
  auto* c = dynamic_cast<CGuionEditor::ContextoEditor*>(&ctx);
  return c ? c->ventana : nullptr;
}

std::string AccionFilter(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1) return "uso: filter VENDOR|MERCADO|TIPO";
  std::vector<std::string> partes;
  std::size_t inicio = 0;
  // Splits at each '|' and keeps empty parts: "|NYSE|" gives "", "NYSE" and "", which passes the
  // count below, while "A|B" gives two and is refused.
  for (;;) {
    const std::size_t barra = a[0].find('|', inicio);
    partes.push_back(a[0].substr(inicio, barra == std::string::npos ? std::string::npos : barra - inicio));
    if (barra == std::string::npos) break;
    inicio = barra + 1;
  }
  if (partes.size() != 3) return "uso: filter VENDOR|MERCADO|TIPO";
  CVentanaEditor* ventana = Ventana(ctx);
  if (!ventana) return "no hay ventana del editor";
  std::string error;
  if (!ventana->Panel().Filtrar(partes[0], partes[1], partes[2], &error)) return error;
  orv::guion::Asentar();
  return {};
}

std::string AccionEditRow(Contexto& ctx, const std::vector<std::string>& a) {
  long long fila = 0;
  if (a.size() != 1 || !orv::guion::Entero(a[0], fila) || fila < 0) return "uso: edit-row FILA";
  CVentanaEditor* ventana = Ventana(ctx);
  CGridSimbolos* grid = ventana ? ventana->Panel().GetGrid() : nullptr;
  if (!grid) return "no hay ventana del editor";
  if (fila >= grid->GetNumberRows())
    return "la rejilla tiene " + std::to_string(grid->GetNumberRows()) + " filas";
  const long row = static_cast<long>(fila);
  grid->GotoRow(row);
  if (!grid->GetSimboloFila(row)) return "la fila " + a[0] + " no tiene símbolo";
  grid->OnDClicked(0, row, nullptr, nullptr, FALSE);
  orv::guion::Asentar();
  return {};
}

void RegistrarAcciones() {
  orv::guion::RegistrarAccion({"filter", false, AccionFilter});
  orv::guion::RegistrarAccion({"edit-row", false, AccionEditRow});
}

// A line number of 0 means that no single line is at fault, so none is printed.
int Fallo(int linea, const std::string& motivo) {
  if (linea > 0) std::fprintf(stderr, "livaro: línea %d: %s\n", linea, motivo.c_str());
  else std::fprintf(stderr, "livaro: %s\n", motivo.c_str());
  return 1;
}

}  // namespace

CGuionEditor::CGuionEditor(std::string salida) : m_salida(std::move(salida)) {}

CGuionEditor::~CGuionEditor() = default;

bool CGuionEditor::Cargar(const std::string& ruta, std::string* error) {
  RegistrarAcciones();
  int linea = 0;
  std::string motivo;
  if (!orv::guion::CargarGuion(ruta, m_lineas, &motivo, &linea)) {
    if (error) *error = linea > 0 ? "línea " + std::to_string(linea) + ": " + motivo : motivo;
    return false;
  }
  // A non-null m_ctx is what marks a script as loaded. It stays null when reading fails.
  m_ctx = std::make_unique<ContextoEditor>();
  m_ctx->salida = orv::guion::CarpetaSalida(m_salida);
  m_ctx->menuPrincipal = IDR_EDITOR_SIMBOLOS;
  m_driver = std::make_unique<orv::ScriptedUiDriver>();
  // Refers to *m_driver, so it is declared after it in the class and destroyed first.
  m_conductor = std::make_unique<orv::ScopedModalDriver>(*m_driver);
  orv::guion::ResponderDialogos(*m_driver, *m_ctx, "livaro");
  return true;
}

int CGuionEditor::Preparar() {
  if (!m_ctx) return 0;
  for (; m_siguiente < m_lineas.size(); ++m_siguiente) {
    const orv::guion::Linea& l = m_lineas[m_siguiente];
    const orv::guion::Accion* accion = orv::guion::BuscarAccion(l.palabras.front());
    // With the lines answer, answer, filter, answer this stops at index 2; the last answer is left
    // to Ejecutar, after the filter.
    if (!accion->antesDeArrancar) break;
    m_ctx->lineaActual = l.numero;
    if (std::string motivo = accion->ejecutar(*m_ctx, {l.palabras.begin() + 1, l.palabras.end()}); !motivo.empty())
      return Fallo(l.numero, motivo);
  }
  return 0;
}

int CGuionEditor::Ejecutar(CWinApp& app, CVentanaEditor& ventana) {
  if (!m_ctx) return 0;
  m_ctx->app = &app;
  m_ctx->ventana = &ventana;
  orv::guion::HastaReposo(*m_ctx);
  int linea = 0;
  std::string motivo;
  if (!orv::guion::EjecutarLineas(*m_ctx, m_lineas, m_siguiente, &linea, &motivo)) return Fallo(linea, motivo);
  return 0;
}

int CGuionEditor::Terminar() {
  if (!m_ctx) return 0;
  // The window is already gone here, so the context must not keep pointing at it.
  m_ctx->app = nullptr;
  m_ctx->ventana = nullptr;
  int linea = 0;
  std::string motivo;
  if (!orv::guion::ComprobarFinal(*m_ctx, &linea, &motivo)) return Fallo(linea, motivo);
  return 0;
}

}  // namespace orv::livaro
