#include "controls/droppoint.h"
#include "core/dragdata.h"
#include "core/runtimeerror.h"
#include "testsupport.h"

#include <QUrl>

using namespace tessaly;
using tessaly::test::codeOf;
using tessaly::test::fileCount;

namespace {

QMimeData* uriList(const QByteArray& lines)
{
    auto* m = new QMimeData;
    m->setData(QString::fromLatin1(FileListMimeType), lines);
    return m;
}

} // namespace

TEST(DragDataTest, DroppedUrlsReadAsLocalPathsOrAsTheirText)
{
    const struct {
        const char* url;
        QString entry;
        bool local;
    } cases[] = {
        {"file:///home/me/Music", QStringLiteral("/home/me/Music"), true},
        {"file:///home/me/Music/", QStringLiteral("/home/me/Music/"), true},
        {"file:///", QStringLiteral("/"), true},
        {"file://localhost/srv/a%20b", QStringLiteral("/srv/a b"), true},
        {"file:///m/%23%25%3F%C3%A9", QStringLiteral("/m/#%?\u00e9"), true},
        // A byte that is not UTF-8 keeps its value, as the file system lists it.
        {"file:///m/caf%E9", decodePath(QByteArray("/m/caf\xe9")), true},
        {"file://server/share/x", QStringLiteral("file://server/share/x"), false},
        {"smb://server/share", QStringLiteral("smb://server/share"), false},
        {"https://user:secret@example.com/a", QStringLiteral("https://user@example.com/a"), false},
        {"file:///m/a%00b", QString::fromUtf8("/m/a\0b", 6), false},
        {"file:relative", QStringLiteral("relative"), false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QMimeData> m(uriList(QByteArray(c.url) + "\r\n"));
        DragData data(m.get());
        ASSERT_TRUE(data.hasFormat(DragFormat::FileList)) << c.url;
        EXPECT_EQ(data.file(1), c.entry) << c.url;
        EXPECT_EQ(isLocalPath(data.file(1)), c.local) << c.url;
    }
}

TEST(DragDataTest, FileListCountsFromOneInTheDroppedOrder)
{
    const char list[] = "file:///a\r\n# a comment\r\nfile:///b/c\r\n"; // with its NUL
    std::unique_ptr<QMimeData> m(uriList(QByteArray(list, sizeof list)));
    DragData data(m.get());
    EXPECT_EQ(fileCount(data), 2);
    EXPECT_EQ(data.file(1), QStringLiteral("/a"));
    EXPECT_EQ(data.file(2), QStringLiteral("/b/c"));
    for (int outside : {0, 3, -1})
        EXPECT_EQ(codeOf([&] { data.file(outside); }), ErrorCode::InvalidCall) << outside;
}

TEST(DragDataTest, OnlyDataWithAnEntryHoldsAFileList)
{
    QMimeData text;
    text.setText(QStringLiteral("/home/me/Music"));
    std::unique_ptr<QMimeData> empty(uriList("# only a comment\r\n\r\n"));
    QMimeData nothing;
    const QMimeData* const all[] = {&text, empty.get(), &nothing, nullptr};
    for (const QMimeData* m : all) {
        DragData data(m);
        EXPECT_FALSE(data.hasFormat(DragFormat::FileList));
        EXPECT_EQ(fileCount(data), 0);
    }
    std::unique_ptr<QMimeData> list(uriList("file:///a\r\n"));
    EXPECT_FALSE(DragData(list.get()).hasFormat(1)); // only the file list is known
}

TEST(DragDataTest, DroppedDataIsReadOnly)
{
    std::unique_ptr<QMimeData> m(uriList("file:///a\r\n"));
    DragData data(m.get());
    EXPECT_EQ(codeOf([&] { data.clear(); }), ErrorCode::InvalidCall);
    EXPECT_EQ(codeOf([&] { data.declareFormat(DragFormat::FileList); }), ErrorCode::InvalidCall);
    EXPECT_EQ(codeOf([&] { data.clearFiles(); }), ErrorCode::InvalidCall);
    EXPECT_EQ(codeOf([&] { data.addFile(QStringLiteral("/b")); }), ErrorCode::InvalidCall);
    EXPECT_EQ(data.file(1), QStringLiteral("/a"));
}

TEST(DragDataTest, DeclaredFileListIsAskedForOnlyWhenReadAndEachTime)
{
    DragSourceData source;
    DragData data(&source);
    data.addFile(QStringLiteral("/stale"));
    data.clear();
    EXPECT_TRUE(source.formats().isEmpty());
    EXPECT_FALSE(data.hasFormat(DragFormat::FileList));

    QString current = QStringLiteral("/home/me/Music");
    QList<int> requests;
    source.onRequest = [&](int format) {
        requests.append(format);
        DragData request(&source);
        request.clearFiles();
        request.addFile(current);
    };
    data.declareFormat(DragFormat::FileList);
    EXPECT_EQ(source.formats(), QStringList{QStringLiteral("text/uri-list")});
    EXPECT_TRUE(source.hasUrls());
    EXPECT_TRUE(requests.isEmpty()); // declaring asks nothing yet

    EXPECT_EQ(source.urls(), QList<QUrl>{QUrl(QStringLiteral("file:///home/me/Music"))});
    current = QStringLiteral("/srv/other");
    EXPECT_EQ(source.data(QStringLiteral("text/uri-list")), QByteArray("file:///srv/other\r\n"));
    EXPECT_EQ(requests, (QList<int>{DragFormat::FileList, DragFormat::FileList}));
}

TEST(DragDataTest, OfferedPathsComeBackAsDropped)
{
    // What the drop point offers, read back as a drop on it reads it.
    const QString paths[] = {QStringLiteral("/"), QStringLiteral("/home/me/My Music/"),
                             QStringLiteral("/m/#1 %20 ?&=+;"),
                             QStringLiteral("/m/\u00e9t\u00e9 \U0001F3B5"),
                             decodePath(QByteArray("/m/caf\xe9"))};
    for (const QString& path : paths) {
        DragSourceData source;
        DragData(&source).addFile(path);
        QMimeData received;
        received.setUrls(source.urls());
        EXPECT_EQ(DragData(&received).file(1), path);
    }
}

TEST(DragDataTest, DropIsTakenAsCopyOrLinkNeverAsMove)
{
    const struct {
        Qt::DropActions possible;
        Qt::DropAction taken;
    } cases[] = {
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
        {Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
        {Qt::CopyAction, Qt::CopyAction},
        {Qt::MoveAction, Qt::IgnoreAction},
        {Qt::IgnoreAction, Qt::IgnoreAction},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropPoint::acceptedEffect(c.possible), c.taken) << c.possible.toInt();
}
