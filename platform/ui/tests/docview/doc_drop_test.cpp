// Files dropped on a frame open as documents of the application.
#include "doc_fixture.h"

#include "ui/core/shell.h"

using namespace doctest;

namespace {

class DocDropTest : public DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_NE(MakeMainFrame(), nullptr);
    m_drops = orv::LiveDropCount();
  }
  void TearDown() override {
    EXPECT_EQ(orv::LiveDropCount(), m_drops);
    DocTest::TearDown();
  }
  std::vector<CString> OpenPaths() {
    std::vector<CString> paths;
    POSITION tpos = m_app->GetFirstDocTemplatePosition();
    while (tpos) {
      CDocTemplate* t = m_app->GetNextDocTemplate(tpos);
      POSITION dpos = t->GetFirstDocPosition();
      while (dpos) paths.push_back(t->GetNextDoc(dpos)->GetPathName());
    }
    return paths;
  }
  std::size_t m_drops = 0;
};

TEST_F(DocDropTest, FilesDroppedOnTheFrameOpenThroughTheApplication) {
  const std::string uno = WriteNota("uno.nta", "camión", 1);
  const std::string dos = WriteNota("dos.nta", "grúa", 2);
  m_main->DragAcceptFiles();
  // Another window is active; the drop activates the frame first.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "otra", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
  other.SetActiveWindow();
  ASSERT_NE(CWnd::GetActiveWindow(), m_main);

  ASSERT_TRUE(orv::DropFiles(m_main->GetSafeHwnd(), {uno.c_str(), dos.c_str()}, CPoint(20, 20)));
  EXPECT_EQ(CWnd::GetActiveWindow(), m_main);
  EXPECT_EQ(OpenPaths(), (std::vector<CString>{uno.c_str(), dos.c_str()}));
  CMDIChildWnd* active = m_main->MDIGetActive();
  ASSERT_NE(active, nullptr);
  auto* doc = static_cast<CNotaDoc*>(active->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_texto, "grúa");  // the last one opened is on top

  // A drop on a view inside the frame reaches the frame; a file that cannot be opened is reported
  // and the others still open.
  const std::string tres = WriteNota("tres.nta", "tres", 3);
  const std::string falta = scratch_ / "no-existe.nta";
  CView* view = active->GetActiveView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(orv::DropFiles(view->GetSafeHwnd(), {falta.c_str(), tres.c_str()}, CPoint(1, 1)));
  EXPECT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(OpenPaths(), (std::vector<CString>{uno.c_str(), dos.c_str(), tres.c_str()}));
  other.DestroyWindow();
}

TEST_F(DocDropTest, AFrameThatDoesNotAcceptFilesOpensNothing) {
  const std::string uno = WriteNota("uno.nta", "camión", 1);
  EXPECT_FALSE(orv::DropFiles(m_main->GetSafeHwnd(), {uno.c_str()}, CPoint(20, 20)));
  EXPECT_TRUE(OpenPaths().empty());
}

}  // namespace
