// CDialogoCfgChat: the dialog "Configuración de Chat" (template 4001) that shows and writes the
// chat settings file ndat.txt (ajusteschat.h): server, port, nickname, alternative nickname and
// full name.
//
// It opens with the file as stored, or with the dialog's defaults when there is no file. "Aceptar"
// refuses a port that is not a whole number from 1 to 65535 (an empty port box means the default)
// with the platform's range message and keeps the dialog open; a file that cannot be written shows
// "No se pudo guardar la configuración del chat." and keeps it open too. "Cancelar" writes nothing.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/dialogs/dialog.h"

inline constexpr UINT IDD_CFG_CHAT = 4001;
inline constexpr UINT IDC_CHAT_SERVIDOR = 4002;
inline constexpr UINT IDC_CHAT_NICK = 4003;
inline constexpr UINT IDC_CHAT_NICK_ALTERNATIVO = 4004;
inline constexpr UINT IDC_CHAT_NOMBRE_REAL = 4005;
inline constexpr UINT IDC_CHAT_PUERTO = 4006;

class CDialogoCfgChat : public CDialog {
public:
  static constexpr const char kErrorGrabar[] = "No se pudo guardar la configuración del chat.";

  explicit CDialogoCfgChat(CWnd* pParent = nullptr);
  ~CDialogoCfgChat() override;

  int DoModal() override;

  CString m_strServidor;
  CString m_strNick;
  CString m_strNickAlternativo;
  CString m_strNombreReal;
  CString m_strPuerto;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  void CargarDatos();
  // Writes the five strings; FALSE when the file could not be written.
  BOOL GrabarDatos();
};
