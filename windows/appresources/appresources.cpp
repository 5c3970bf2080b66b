// The string table and the dialog templates of the application resource library.
#include "appresources/appresources.h"

#include "base/msgbox.h"
#include "base/strtable.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"

namespace orv::appresources {

namespace {

// The dialogs, in the library's resource table.
void RegistrarDialogos(orv::ResourceTable& t) {
  // The date picker's container: no title, no controls; the calendar makes it fit itself.
  orv::DialogTemplate calendario;
  // A starting size in dialog units only: CCalendarioContenedor::OnSize later sets the dialog's
  // size in pixels from the calendar's client area.
  calendario.rect = CRect(0, 0, 115, 94);
  // DS_SETFONT makes the face and point size below count; without it a dialog template's font is
  // not used. There is no WS_CAPTION, so Escape or a picked day is the way out.
  calendario.style = WS_POPUP | DS_MODALFRAME | DS_SETFONT;
  calendario.fontFace = "MS Sans Serif";
  calendario.pointSize = 8;
  // The id must equal CDlgContenedorCalendario::IDD, which holds 10503 as a literal of its own.
  // Changing one without the other leaves the date picker without its template.
  t.AddDialog(IDD_CONTENEDOR_CALENDARIO, calendario);

  using orv::kHijo;
  // Rectangles are left, top, right, bottom in dialog units: OK, at 418, 30, 451, 44, is 33 wide
  // and 14 high. The order of the entries is the tab order, and "&" marks the letter that works
  // with Alt.
  t.AddDialog(IDD_CARGA_VALORES,
              orv::ModalDialogTemplate(
                  "Carga de valores", CRect(0, 0, 460, 202),
                  {
                      {"Button", IDOK, "OK", CRect(418, 30, 451, 44), kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                      {"Button", IDCANCEL, "Cancel", CRect(418, 47, 451, 61), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                      {"Button", 10710, "&Añadir", CRect(418, 65, 451, 79), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                      {"Button", 10711, "&Guardar", CRect(418, 83, 451, 97), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                      {"Button", 10713, "&Eliminar", CRect(418, 102, 451, 116), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                      {"Static", 10712, "Static", CRect(0, 0, 411, 182), kHijo | SS_LEFT, 0},
                  }));
}

// Built during static initialisation, which hands the function over under the library's name.
// Registrar does not repeat this step: it covers the texts alone.
const orv::ResourceRegistration kDialogos(kBibliotecaRecursos, RegistrarDialogos);

}  // namespace

// Runs once while the library loads, through kRegistrada below, and again whenever the program
// calls it, so it must stay repeatable.
void Registrar() {
  // The ids from 10900 to 10961 run without a gap, named constants filling the places between the
  // literals, so a new text needs a number outside that range. Some texts are reached by offset
  // and must stay in sequence: IDS_LUNES + 2 is 10916, "Miércoles", and IDS_ORDEN_COMPRA + 3 is
  // 10946, "L Baja".
  RegisterStringTable(kBibliotecaRecursos,
                      {
                          {10502, "Muestra las propiedades de la ventana"},
                          // The quote tables' menus.
                          {10900, "Fuente..."},
                          {10901, "Color..."},
                          {10902, "Borrar Fila"},
                          {10903, "Fuente Cabecera..."},
                          {10904, "Color Cabecera..."},
                          {10905, "Configurar Cabecera..."},
                          {10906, "Ordenar en Tiempo Real"},
                          {10907, "No Ordenar en Tiempo Real"},
                          {10908, "Añadir Fila"},
                          {IDS_ORDEN_TR, "TR"},
                          {IDS_ORDEN_NTR, "NTR"},
                          {10911, "Configuración de Mercados"},
                          {IDS_APERTURA, "Apertura"},
                          {10913, "Hora"},
                          // Weekdays.
                          {IDS_LUNES, "Lunes"},
                          {10915, "Martes"},
                          {10916, "Miércoles"},
                          {10917, "Jueves"},
                          {10918, "Viernes"},
                          {10919, "Sábado"},
                          {10920, "Domingo"},
                          {IDS_CIERRE, "Cierre"},
                          {10922, "Fecha"},
                          {10923, "Máxima"},
                          {10924, "Mínima"},
                          {10925, "Volumen"},
                          // Months.
                          {10926, "Enero"},
                          {10927, "Febrero"},
                          {10928, "Marzo"},
                          {10929, "Abril"},
                          {10930, "Mayo"},
                          {10931, "Junio"},
                          {10932, "Julio"},
                          {10933, "Agosto"},
                          {10934, "Septiembre"},
                          {10935, "Octubre"},
                          {10936, "Noviembre"},
                          {10937, "Diciembre"},
                          {10938, "Nombre Valor"},
                          {10939, "Código Raíz"},
                          {10940, "Mes"},
                          {10941, "Año"},
                          {10942, "Configurar símbolos..."},
                          // Order labels of the trading-system overlay.
                          {IDS_ORDEN_COMPRA, "C"},
                          {10944, "V"},
                          {10945, "L Alza"},
                          {10946, "L Baja"},
                          {10947, "Buscar Símbolo"},
                          // Symbol kinds.
                          {IDS_TIPO_EJERCICIO_OPCIONES, "Ejercicio Opciones (E)"},
                          {10949, "Fracción (S)"},
                          {IDS_TIPO_FUTURO, "Futuro (F)"},
                          {IDS_TIPO_GENERAL, "General (G)"},
                          {10952, "Indice Opciones (J)"},
                          {IDS_TIPO_INDICES, "Indices (I)"},
                          {IDS_TIPO_LOCAL, "Local (L)"},
                          {IDS_TIPO_OPCIONES, "Opciones (O)"},
                          {10956, "Otros (R)"},
                          {IDS_TIPO_TERMINO, "Termino (T)"},
                          {IDS_TIPO_VALOR, "Valor (V)"},
                          {IDS_TODOS_LOS_TIPOS, "Todos Los Tipos de Valores"},
                          {IDS_TIPO_DIVISAS, "Divisas (D)"},
                          {IDS_TIPO_FONDOS, "Fondos (U)"},
                      });
}

namespace {
// Loading the library registers its tables.
const bool kRegistrada = (Registrar(), true);
}  // namespace

}  // namespace orv::appresources

// The empty body is enough, because the call itself is the reference that ties the program to the
// library, and loading it builds kDialogos and kRegistrada. Keep it in this source file: a static
// link takes in an object file only when one of its symbols is used.
void FuncNada() {}
