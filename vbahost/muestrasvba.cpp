/*
 * Builds a list of project files into the catalog behind a small progress window. The window's
 * template is registered at program start; a run creates the window, hands each file in turn to
 * the catalog with a callback that refreshes the window, and gathers the texts and the failures
 * for the getters. Build errors stay muted during the loop, and one message at the end names the
 * files that failed.
 */
#include "vbahost/muestrasvba.h"

#include "base/msgbox.h"
#include "base/paths.h"
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/msgloop.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/core/winuser.h"
#include "ui/dialogs/dialog.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/proyectovba.h"

namespace {

const orv::ResourceRegistration kRecursos("vbahost", [](orv::ResourceTable& t) {
  orv::DialogTemplate d = orv::ModalDialogTemplate(
      "Preparando ejemplos", CRect(0, 0, 230, 62),
      {
          {"Static", orv::kSinId, "Compilando los sistemas e indicadores de ejemplo para que pueda insertarlos.",
           CRect(8, 7, 222, 23), orv::kHijo | SS_LEFT, 0},
          {"Static", IDC_PREPARANDO_ARCHIVO, "", CRect(8, 27, 222, 35), orv::kHijo | SS_LEFT | SS_NOPREFIX, 0},
          {"msctls_progress32", IDC_PREPARANDO_PROGRESO, "", CRect(8, 41, 222, 51), orv::kHijo | WS_BORDER, 0},
      });
  d.style &= ~static_cast<DWORD>(WS_SYSMENU);  // it goes by itself when the last file is done
  t.AddDialog(IDD_PREPARANDO_MUESTRAS, d);
});

// Build errors are listed at the end, not shown one by one, while the samples are prepared.
class CSinErroresCompilacion {
public:
  // Keeps the earlier value instead of assuming errors were shown, so that a caller that had
  // already muted them finds them still muted; the destructor puts it back on an exception too.
  CSinErroresCompilacion() : m_nAnterior(bMostrarErroresCompilacion) { bMostrarErroresCompilacion = 0; }
  ~CSinErroresCompilacion() { bMostrarErroresCompilacion = m_nAnterior; }
  CSinErroresCompilacion(const CSinErroresCompilacion&) = delete;
  CSinErroresCompilacion& operator=(const CSinErroresCompilacion&) = delete;

private:
  int m_nAnterior;
};

}  // namespace

CString CPreparacionMuestras::TextoArchivo(const CString& ruta, int n, int total) {
  CString texto;
  texto.Format("«%s» (%d de %d)…", orv::FileName(ruta.View()).c_str(), n, total);
  return texto;
}

int CPreparacionMuestras::Incorporar(CAdmProyectosVba& adm, const CStringArray& rutas) {
  // Cleared before the empty check, so that after a call with no files the getters do not show the
  // results of the run before.
  m_Textos.clear();
  m_Fallidos.RemoveAll();
  const int total = static_cast<int>(rutas.GetSize());
  if (total == 0) return 0;
  CDialog ventana(IDD_PREPARANDO_MUESTRAS, AfxGetMainWnd());
  // A window that cannot be created does not stop the work: the files are still built and the
  // texts still recorded.
  const bool visible = ventana.Create(IDD_PREPARANDO_MUESTRAS, AfxGetMainWnd()) != FALSE;
  CProgressCtrl* barra = visible ? dynamic_cast<CProgressCtrl*>(ventana.GetDlgItem(IDC_PREPARANDO_PROGRESO)) : nullptr;
  if (visible) {
    ventana.CenterWindow();
    ventana.ShowWindow(SW_SHOW);
  }
  if (barra != nullptr) barra->SetRange32(0, total);
  int hechos = 0;
  {
    CSinErroresCompilacion sinErrores;
    for (int i = 0; i < total; ++i) {
      auto mostrar = [&] {
        const CString texto = TextoArchivo(rutas[i], i + 1, total);
        m_Textos.push_back(texto);
        if (!visible) return;
        ventana.SetDlgItemText(IDC_PREPARANDO_ARCHIVO, texto);
        // The bar counts finished files: with 3 files it stands at 0, 1 and 2 while they build and
        // reaches 3 after the loop.
        if (barra != nullptr) barra->SetPos(i);
        ventana.UpdateWindow();
        // The loop holds the GUI thread, so the window gets its messages handled here.
        orv::PumpWindowMessages(ventana.GetSafeHwnd());
      };
      if (adm.IncorporarArchivo(rutas[i], mostrar) == 1)
        ++hechos;
      else
        m_Fallidos.Add(rutas[i]);
    }
    if (barra != nullptr) barra->SetPos(total);
  }
  if (visible) ventana.DestroyWindow();
  if (!m_Fallidos.IsEmpty()) {
    CString mensaje = "No se pudieron preparar estos ejemplos:\n\n";
    for (INT_PTR i = 0; i < m_Fallidos.GetSize(); ++i) mensaje += m_Fallidos[i] + "\n";
    mensaje += "\nPuede incorporarlos más tarde con «Incorporar nuevos proyectos VBA».";
    AfxMessageBox(mensaje, MB_OK | MB_ICONEXCLAMATION);
  }
  return hechos;
}
