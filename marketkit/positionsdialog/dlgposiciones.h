// CDlgPosiciones: the modeless tool window "Posiciones de oferta y demanda": the best bid and ask
// of one symbol and its last operations (time, price, volume), newest first, as its live ticks
// arrive.
//
// Making it. The main frame constructs it with new on the instrument databases, the data client's
// link object (null: no live data), the configuration storage (null: the column widths are not
// kept) and the number of operations to keep, then calls Crear with itself as the parent. Once
// Crear succeeded the dialog deletes itself when its window goes (PostNcDestroy); before that, or
// when Crear failed, its creator deletes it.
//
// The symbol. SetCodigoNombre registers a symbol code with the link object (the dialog hangs an
// object of its own below it, which receives the ticks), after the previous code was unregistered.
// An empty code leaves the choice to the user, who types a code in the edit at the top and presses
// Enter. What is typed is read as everywhere else (symbols/simbolotecleado.h): a full code as itself,
// a short code or a name as the data server's search finds it; a text that names several symbols
// lists them in the line under the edit ("Hay varios símbolos para ...") and takes none. A symbol
// that the symbol database does not hold, or a code too long for the feed, is refused with a line
// in the dialog, and nothing is registered. The line under the edit shows the symbol's
// name, market and data vendor (the vendor is the first two characters of the code).
//
// The command string (GetCommand/SetCommand; the workspace keeps it): two fields of
// utilkit/cmdgenerator.h, no header:
//   151  the symbol code (text; empty when none is chosen)
//   152  the number of operations kept (decimal, 1 to CCintaOperaciones::kMaxOperaciones)
// SetCommand reads these fields from any command text (the other fields are left to their
// readers); a number that is not one, or out of range, is not taken.
//
// The column widths. The stream "DlgPosiciones" of the configuration storage holds them:
//   int32 1 (the layout's version), int32 3 (the number of columns), then the width of each column
//   (time, price, volume) in pixels, int32 each; integers little-endian. They are read when the
//   window is made and written when it closes. A stream of another size, version or column count,
//   or a width outside 0..4000, is ignored (with a line in "Error.log"): the default widths stay.
//
// Closing (the close box, Escape, WM_CLOSE): the symbol is unregistered, the widths are written, the
// registered message "RegMsg_Close_DlgPosiciones" (wParam 0, lParam the dialog as CWnd*) is sent to
// the application's main window, and the window goes.
#pragma once

#include "base/cstring.h"
#include "grid/gridkit.h"
#include "positionsdialog/cintaoperaciones.h"
#include "ui/dialogs/dialog.h"
#include "yrbcore/objectyrb.h"

#include <array>
#include <memory>

class CAdmDataVendor;
class CAdmMercados;
class CAdmSimbolos;
struct IStorage;

class CDlgPosiciones : public CDialog {
  DECLARE_DYNAMIC(CDlgPosiciones)
public:
  static constexpr UINT IDD = 14400;
  // The controls: the code typed, the line under it, the bid and ask, and the grid of operations.
  static constexpr UINT IDC_POS_CODIGO = 1001;
  static constexpr UINT IDC_POS_DESCRIPCION = 1002;
  static constexpr UINT IDC_POS_COMPRA = 1003;
  static constexpr UINT IDC_POS_VENTA = 1004;
  static constexpr UINT IDC_POS_OPERACIONES = 1005;
  static constexpr int kCampoCodigo = 151;
  static constexpr int kCampoOperaciones = 152;
  static constexpr int kNumColumnas = 3;
  static constexpr int kAnchoMaximo = 4000;
  static constexpr const char* kNombreStream = "DlgPosiciones";
  // The widths of the time, price and volume columns until the user changes them.
  static constexpr std::array<int, kNumColumnas> kAnchosDefecto = {70, 80, 80};

  // nOperaciones below 1 or above CCintaOperaciones::kMaxOperaciones is brought into that range.
  // The market and symbol tables are shared owners: the program swaps in new tables when the data
  // server reloads them, and the dialog keeps the ones it was made with for as long as it lives.
  CDlgPosiciones(std::shared_ptr<CAdmMercados> pMercados, std::shared_ptr<CAdmSimbolos> pSimbolos, CAdmDataVendor* pVendors, CObjectYrb* pEnlace,
                 IStorage* pStorage, int nOperaciones);
  ~CDlgPosiciones() override;

  // Makes the window (shown) owned by pParent. FALSE when it could not be made.
  BOOL Crear(CWnd* pParent);

  // Chooses the symbol (see above); TRUE when it was taken (an empty code is taken too).
  BOOL SetCodigoNombre(CString strCodigo);
  const CString& GetCodigo() const { return m_cinta.GetCodigo(); }
  // The line under the edit: the symbol's name, market and vendor, or why a code was refused.
  const CString& GetDescripcion() const { return m_strDescripcion; }
  int GetNumeroOperaciones() const { return m_cinta.GetMaximo(); }
  void SetNumeroOperaciones(int nOperaciones);

  CString GetCommand() const;
  // FALSE when a field of the dialog could not be read (the fields read are still applied).
  BOOL SetCommand(const CString& strCommand);

  const CCintaOperaciones& GetCinta() const { return m_cinta; }
  CQV_Grid& GetGrid() { return m_grid; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;

private:
  // The object hung below the link object: receives the symbol's ticks.
  class CEnlace : public CObjectYrb {
  public:
    explicit CEnlace(CDlgPosiciones& dlg) : m_dlg(dlg) {}
    void OnTicks(CArrayTick& ticks) override;
    void VerificarRegistroSimbolo() override;

  private:
    CDlgPosiciones& m_dlg;
  };

  class CGridPosiciones : public CQV_Grid {
  public:
    void OnSetup() override;
    int OnEditStart(int col, long row, CWnd** edit) override;
  };

  void OnTicks(CArrayTick& ticks);
  void Registrar();
  void DesRegistrar();
  // The grid and the labels from the operations kept.
  void Rellenar();
  // The newest `nuevas` operations added on top of the grid.
  void AnadirFilas(int nuevas);
  void MostrarPrecios();
  void MostrarSimbolo();
  void LeerAnchos();
  void GuardarAnchos();

  std::shared_ptr<CAdmMercados> m_pMercados;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;
  CAdmDataVendor* m_pVendors;
  CObjectYrb* m_pEnlaceCliente;
  IStorage* m_pStorage;
  CEnlace m_enlace;
  CCintaOperaciones m_cinta;
  CGridPosiciones m_grid;
  CString m_strDescripcion;
  BOOL m_bRegistrado = FALSE;
  BOOL m_bBorrarAlCerrar = FALSE;
  // The grid's place as the template lays it out: its left and top, and the margins it keeps to
  // the right and bottom edges when the window is resized.
  CRect m_rcMargenesGrid;
};
