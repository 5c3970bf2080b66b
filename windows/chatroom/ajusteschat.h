// The chat window's settings: the settings file "ndat.txt" (server, nickname, alternative
// nickname, full name, port; one per line) and the channel file "ncan.txt" (channel names without
// "#", separated by white space), both in Config/General/ of the application directory.
//
// The files are written in Windows-1252 with "\r\n" after every line, the last one included. They
// are read as UTF-8 when every byte sequence is valid UTF-8 (a file a user edited with a current
// editor), else as Windows-1252. A reader takes a line up to its line feed and drops the carriage
// return before it; a missing line reads as empty and lines after the fifth are ignored.
//
// The default chat server is a setting of ours: profile section "Chat", key "Servidor",
// "127.0.0.1" when it is missing or empty. The user name is the login name (the password database,
// else $USER), with "usuario" when it is empty or longer than 49 characters.
#pragma once

#include "base/cstring.h"

#include <vector>

namespace orv::chatroom {

// The five lines of the settings file.
struct DatosChat {
  CString servidor;
  CString nick;
  CString nickAlternativo;
  CString nombreReal;
  CString puerto;

  bool operator==(const DatosChat&) const = default;
};

inline constexpr const char kPuertoDefecto[] = "6667";
inline constexpr const char kServidorDefecto[] = "127.0.0.1";
inline constexpr const char kSeccionChat[] = "Chat";
inline constexpr const char kClaveServidor[] = "Servidor";
inline constexpr const char kUsuarioDefecto[] = "usuario";
// Longest channel name the channel file may hold; longer words are skipped.
inline constexpr int kMaxNombreCanal = 199;
// Longest user name taken as a nickname.
inline constexpr int kMaxNombreUsuario = 49;

// <application directory>Config/General/ndat.txt and .../ncan.txt.
CString RutaDatosChat();
CString RutaCanalesChat();

// The default chat server (profile Chat\Servidor).
CString ServidorChatDefecto();

// The login name, or "usuario" when it is empty or longer than 49 characters.
CString NombreUsuario();
// The rule on a name already found (empty or over 49 characters gives "usuario").
CString NombreUsuarioDe(const CString& nombre);

// A file's text as UTF-8: the bytes unchanged when they are valid UTF-8, else read as
// Windows-1252.
CString TextoDeArchivo(std::string_view bytes);

// The five lines of a settings file as stored; false (and `datos` emptied) when it cannot be read.
bool LeerDatosChat(const CString& ruta, DatosChat& datos);

// The settings the chat window connects with: the file's lines with the window's defaults (user
// name, nickname + "2", "6667", the default server), and ":" + port added to the server when the
// port text is not "6667" and the server line holds no port of its own.
DatosChat DatosVentanaChat(const CString& ruta, const CString& usuario, const CString& servidorDefecto);

// What the settings dialog shows: the file as stored, or, when it cannot be read, the dialog's
// defaults (server, user name, user name + "2", empty, "6667").
DatosChat DatosDialogoChat(const CString& ruta, const CString& usuario, const CString& servidorDefecto);

// Writes the five lines (Windows-1252, "\r\n" each) in one safe replacement of the file, making
// its folder when missing. False when the file could not be written (the old one stays).
bool GrabarDatosChat(const CString& ruta, const DatosChat& datos);

// The channels of a channel file in file order; the built-in "Bolsa", "Sistemas", "Soporte" when
// the file cannot be read. A word longer than 199 characters is skipped with an Error.log line.
std::vector<CString> LeerCanalesChat(const CString& ruta);

// True when the server text ends in ":" and a port number of its own ("host:7000",
// "[::1]:7000"); a bare IPv6 address is not taken for one.
bool ServidorConPuerto(const CString& servidor);

// The port of a text of the port box: a whole number 1-65535, blanks around it allowed; 0 when
// the text is no such number.
int PuertoDeTexto(const CString& texto);

}  // namespace orv::chatroom
