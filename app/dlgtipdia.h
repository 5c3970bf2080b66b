// The tip of the day: the reader of "<dir>/Datos/General/tips.txt" and dialog 24755 "Tip del día".
//
// The tip file is text, read line by line (lines of up to 999 characters). A line is a tip unless
// it starts with a blank, a tab, a line break or ';' (comments). The profile keeps the byte offset
// of the next tip (Tip\FilePos) and the file's modification time as text (Tip\TimeStamp): when
// the file changed since, the tips start again from the top. After the last tip comes the first;
// a file without any tip gives an empty text after one pass, never a loop.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/dialogs/dialog.h"
#include "ui/gdi/gdi.h"

#include <cstdio>
#include <string>

// The reader, without any window: the file, the position and the text of the last tip read.
class CLectorTips {
public:
  CLectorTips() = default;
  // Closes the file without keeping its position (Cerrar keeps it).
  ~CLectorTips();
  CLectorTips(const CLectorTips&) = delete;
  CLectorTips& operator=(const CLectorTips&) = delete;

  // Opens the file and takes the position from the profile (0 when the file's modification time
  // is not the stored one, which is then stored). FALSE when the file cannot be opened.
  BOOL Abrir(const CString& ruta);
  BOOL EstaAbierto() const { return m_archivo != nullptr; }
  // Goes to the stored position, or to the start of the next line when it falls inside a line;
  // FALSE when that fails.
  BOOL IrAPosicionGuardada();
  // Reads the next tip into the text (see the top of this header); FALSE when going back to the
  // top of the file failed (the text is then empty).
  BOOL LeerSiguienteTip();
  const CString& GetTip() const { return m_strTip; }
  // Writes the current byte offset to Tip\FilePos and closes the file.
  void Cerrar();

private:
  std::FILE* m_archivo = nullptr;
  long m_nPosicion = 0;
  CString m_strTip;
};

class CDlgTipDia : public CDialog {
  DECLARE_DYNAMIC(CDlgTipDia)
public:
  // Reads Tip\StartUp, opens the tip file and reads the tip to show (string 24759 when there is no
  // file; a failed seek shows string 24760).
  explicit CDlgTipDia(CWnd* pParent = nullptr);
  // Keeps the position of the next tip (Tip\FilePos) when the file is open.
  ~CDlgTipDia() override;

  // The show-at-start flag (not Tip\StartUp) and the tip shown.
  BOOL m_bMostrarAlIniciar = TRUE;
  CString m_strTip;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnPaint() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  void OnSiguiente();

  DECLARE_MESSAGE_MAP()

private:
  // Reads the next tip into m_strTip (string 24760 in a box when the file cannot be read again
  // from its top).
  void LeerSiguiente();

  CLectorTips m_lector;
};
