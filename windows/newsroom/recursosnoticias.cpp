// The string table and the dialog template of the news window.
#include "newsroom/recursosnoticias.h"

#include "newsroom/dlgfiltrosnoticias.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"

namespace {

using orv::kHijo;
using orv::kSinId;

constexpr DWORD kBoton = kHijo | WS_TABSTOP;
constexpr DWORD kEtiqueta = kHijo | SS_LEFT;
constexpr DWORD kCombo = kHijo | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;

// A control at (x, y) of width w and height h, in dialog units.
CRect En(int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); }

const orv::ResourceRegistration kRecursos(kRecursosNoticias, [](orv::ResourceTable& t) {
  t.AddStrings({
      {IDS_AGENCIA1_NOMBRE, "Agencia Central"},
      {IDS_AGENCIA1_CODIGO, "030310CENTRAL.NEWS"},
      {IDS_AGENCIA2_NOMBRE, "KOV"},
      {IDS_AGENCIA2_CODIGO, "030311KOV.NEWS"},
  });
  t.AddDialog(
      IDD_FILTROS_NOTICIAS,
      orv::ModalDialogTemplate(
          "Filtrado de Noticias", CRect(0, 0, 261, 183),
          {
              {"Button", IDOK, "Aceptar", En(67, 156, 50, 14), kBoton | BS_DEFPUSHBUTTON, 0},
              {"Button", IDCANCEL, "Cancelar", En(145, 156, 50, 14), kBoton | BS_PUSHBUTTON, 0},
              {"Static", kSinId, "Tipo", En(15, 20, 25, 10), kEtiqueta, 0},
              {"Static", kSinId, "Idioma", En(96, 20, 25, 10), kEtiqueta, 0},
              {"Static", kSinId, "Prioridad", En(172, 20, 33, 10), kEtiqueta, 0},
              {"ComboBox", IDC_FN_TIPO, "", En(49, 19, 40, 157), kCombo, 0},
              {"ComboBox", IDC_FN_IDIOMA, "", En(124, 19, 40, 157), kCombo, 0},
              {"ComboBox", IDC_FN_PRIORIDAD, "", En(207, 19, 40, 151), kCombo, 0},
              {"Static", kSinId, "Región", En(15, 44, 29, 10), kEtiqueta, 0},
              {"Edit", IDC_FN_REGION, "", En(49, 43, 197, 12), kHijo | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0},
              {"Static", kSinId, "Empresa", En(15, 65, 29, 10), kEtiqueta, 0},
              {"ListBox", IDC_FN_EMPRESAS, "", En(49, 82, 197, 63),
               kHijo | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0},
              {"Button", IDC_FN_BUSCAR_EMPRESAS, "...", En(49, 65, 17, 10), kBoton | BS_PUSHBUTTON, 0},
          }));
});

}  // namespace
