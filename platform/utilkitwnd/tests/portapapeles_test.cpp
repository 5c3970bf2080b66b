// CopiarTextoClipboard: the text replaces what the clipboard held, for this program and others.
#include "utilkitwnd/portapapeles.h"

#include "ui/core/clipboard.h"
#include "ui/core/qtapp.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

TEST(CopiarTextoClipboard, TheTextReplacesWhatTheClipboardHeld) {
  ASSERT_TRUE(orv::EnsureQtApp());
  ASSERT_TRUE(orv::SetClipboardText("antes"));
  const CString texto = "Cotizaciones\tPosiciones\tCódigo\t\r\n=LV|Cot!'010001O''N'\t\r\n";
  EXPECT_TRUE(CopiarTextoClipboard(texto));
  EXPECT_EQ(orv::GetClipboardText().value_or(""), std::string(texto.GetString()));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
}

TEST(CopiarTextoClipboard, AClipboardOpenElsewhereIsLeftAlone) {
  ASSERT_TRUE(orv::EnsureQtApp());
  ASSERT_TRUE(orv::SetClipboardText("antes"));
  // Another thread holds the clipboard open until the copy was tried.
  std::promise<bool> abierto;
  std::promise<void> probado;
  std::thread otro([&] {
    abierto.set_value(OpenClipboard(nullptr) != FALSE);
    probado.get_future().wait();
    CloseClipboard();
  });
  ASSERT_TRUE(abierto.get_future().get());
  EXPECT_FALSE(CopiarTextoClipboard("nuevo"));
  probado.set_value();
  otro.join();
  EXPECT_EQ(orv::GetClipboardText().value_or(""), "antes");
}

}  // namespace
