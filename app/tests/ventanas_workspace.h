// Helpers of the shell's tests that fill and inspect workspaces: the registered windows of a kind,
// the symbols of a table as a confirmed search hands them over, a new table and a design file.
#pragma once

#include "app/mainfrm.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphview.h"
#include "charts/wksmanager.h"
#include "flowdesigner/flowdoc.h"
#include "quotesheets/listatick.h"
#include "quotesheets/valorcomunic.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/wnd.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orv::test {

// The grid window of a chart's table or ticker panel.
inline constexpr int kIdGridTabla = 123;

// The registered windows of the workspace that are of kind T, in registration order.
template <class T>
std::vector<T*> VentanasDe(CWksManager& wks) {
  std::vector<T*> v;
  for (CWnd* w : wks.GetVentanas())
    if (auto* t = dynamic_cast<T*>(w)) v.push_back(t);
  return v;
}

// The values of a search that found these symbol codes (the name is the ticker after the market).
inline CArrayValorComunic ValoresBusqueda(const std::vector<const char*>& codigos) {
  CArrayValorComunic valores;
  for (const char* codigo : codigos) {
    st_valor_comunic v{};
    v.nIdBusqueda = -2;
    std::snprintf(v.Codigo, sizeof v.Codigo, "%s", codigo);
    std::snprintf(v.Nombre, sizeof v.Nombre, "%s", codigo + 6);
    v.Tipo = 'V';
    valores.Add(v);
  }
  return valores;
}

// A new chart window holding an empty quote table, as "Crear Tabla" leaves it once its open dialog
// is cancelled: the table, or null.
inline CListaTick* NuevaTablaEnGrafico(CMainFrame& marco, orv::ScriptedUiDriver& driver) {
  auto* hoja = dynamic_cast<CMultiGraphView*>(marco.NuevoGrafico(TRUE));
  if (!hoja || !hoja->GetMotor() || !hoja->GetMotor()->GetAdministrador()) return nullptr;
  driver.CancelCommonDialog();
  hoja->GetMotor()->GetAdministrador()->NuevaLista(1, "");
  orv::PumpPendingMessages();
  return dynamic_cast<CListaTick*>(hoja->GetDlgItem(kIdGridTabla));
}

// Writes a flow design over the project `titulo` (code `codigo`) at `ruta`, as the designer writes
// it; false when it cannot be written.
inline bool EscribirDiseno(const std::string& ruta, int tipo, const char* titulo, const char* codigo) {
  CFlowDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetTipoDiagrama(tipo);
  doc.SetTituloVba(titulo);
  doc.SetCodigoVba(codigo);
  return doc.OnSaveDocument(ruta.c_str()) != FALSE;
}

}  // namespace orv::test
