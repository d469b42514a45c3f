/*
 * Follows narration from text to sound: a voice is picked from the installed ones, SpeechEngine
 * turns text into samples, VoiceGenerate and Mp3Encoder produce an MP3, and Mp3FrameReader
 * measures it. The last test goes through GenerateAssistant, which ties a recording to a spread of
 * the book. Real speech is synthesised, so an English voice has to be installed, and lengths are
 * compared with a tolerance.
 */
#include "output/GenerateAssistant.h"
#include "output/Mp3Encoder.h"
#include "output/Mp3FrameReader.h"
#include "output/SpeechEngine.h"
#include "output/VoiceAttributes.h"
#include "output/VoiceGenerate.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Two sentences give well over a second of speech, enough for the length comparison and for a file
// that still has whole frames when cut in half.
const QString kText = QStringLiteral("Welcome to the book. This page tells how the story begins.");

class NarrationSpeechTest : public ::testing::Test
{
protected:
    QString place = TestEnvironment::makeScratchFolder(QStringLiteral("speech"));
    VoiceAttributes voice = VoiceAttributes::preferredVoice(VoiceAttributes::installedVoices());
    QString path(const QString &name) const { return QDir(place).filePath(name); }
};

QString fileSays(const QString &path)
{
    QProcess file;
    // The option -b leaves the file name out of the answer, so the checks cannot match a word from
    // the path.
    file.start(QStringLiteral("file"), {QStringLiteral("-b"), path});
    file.waitForFinished();
    return QString::fromUtf8(file.readAllStandardOutput());
}
} // namespace

TEST_F(NarrationSpeechTest, VoicesComeFromEspeakWithNamesAndGenders)
{
    const QList<VoiceAttributes> voices = VoiceAttributes::installedVoices();
    ASSERT_FALSE(voices.isEmpty());
    EXPECT_FALSE(voice.name().isEmpty());
    EXPECT_TRUE(voice.locale().startsWith(QStringLiteral("en"))) << voice.locale().toStdString();
    for (const VoiceAttributes &each : voices)
        EXPECT_TRUE(QStringList({"Male", "Female", "Neuter", "unknown"}).contains(each.gender()));
    // A voice taken from the system carries these values before anything is set on it.
    EXPECT_FLOAT_EQ(voice.rate(), 175.0f);
    EXPECT_FLOAT_EQ(voice.volume(), 0.5f);
}

TEST_F(NarrationSpeechTest, ShortTextBecomesAConstantRateMp3AsLongAsTheSpeech)
{
    QString error;
    const SpeechEngine::Pcm pcm = SpeechEngine::speak(kText, voice, &error);
    ASSERT_FALSE(pcm.samples.isEmpty()) << error.toStdString();
    // The length is the number of samples divided by the rate: 44100 samples at 22050 per second
    // would be 2 seconds.
    const double pcmSeconds = double(pcm.samples.size()) / pcm.sampleRate;

    ASSERT_TRUE(VoiceGenerate::speakTextToFile(kText, voice, path(QStringLiteral("p1.mp3")), &error)) << error.toStdString();
    const QString kind = fileSays(path(QStringLiteral("p1.mp3")));
    EXPECT_TRUE(kind.contains(QStringLiteral("layer III"))) << kind.toStdString();
    EXPECT_TRUE(kind.contains(QStringLiteral("128 kbps"))) << kind.toStdString();

    const Mp3FrameReader::Info info = Mp3FrameReader::readFile(path(QStringLiteral("p1.mp3")));
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.bitRate, Mp3Encoder::kBitRate);
    EXPECT_EQ(info.sampleRate, pcm.sampleRate);
    // An MP3 consists of whole frames and the encoder pads the sound, so the lengths differ
    // slightly. For 2 seconds of speech, 0.1 second either way is accepted.
    EXPECT_NEAR(info.seconds, pcmSeconds, pcmSeconds * 0.05) << "PCM " << pcmSeconds << " s";
    EXPECT_GT(pcmSeconds, 1.5);
}

TEST_F(NarrationSpeechTest, FrameReaderSkipsATagAndStopsAtACutFrame)
{
    QString error;
    ASSERT_TRUE(VoiceGenerate::speakTextToFile(kText, voice, path(QStringLiteral("p.mp3")), &error));
    const QByteArray mp3 = TestFiles::read(path(QStringLiteral("p.mp3")));
    const Mp3FrameReader::Info whole = Mp3FrameReader::read(mp3);
    // A ten-byte ID3v2 header announcing 20 bytes of tag.
    QByteArray tag("ID3\x03\x00\x00\x00\x00\x00\x14", 10);
    // The announced size does not count the ten header bytes, so exactly 20 bytes have to follow,
    // and the sound begins at offset 30.
    tag.append(QByteArray(20, '\0'));
    const Mp3FrameReader::Info tagged = Mp3FrameReader::read(tag + mp3);
    EXPECT_EQ(tagged.frames, whole.frames);
    // Frames that are complete before the cut still count, and the one cut through does not.
    const Mp3FrameReader::Info cut = Mp3FrameReader::read(mp3.left(mp3.size() / 2));
    EXPECT_LT(cut.frames, whole.frames);
    EXPECT_GT(cut.frames, 0);
    EXPECT_FALSE(Mp3FrameReader::read(QByteArray(4000, 'x')).valid);
}

TEST_F(NarrationSpeechTest, BackgroundJobEndsOnlyOnceTheMp3IsWritten)
{
    VoiceGenerate job;
    job.setVoiceEnginerInfo(voice);
    job.setStringToSpeech(QStringLiteral("Page two."));
    // The folder job does not exist yet, so the background job has to create it.
    job.setSaveToFile(path(QStringLiteral("job/p2.mp3")));
    job.speakToFile();
    const QDeadlineTimer deadline(30000);
    // Polls until the job leaves the Speaking state, but for 30 seconds at most, so a stuck job
    // fails the check below instead of hanging the test.
    while (job.result() == VoiceGenerate::Speaking && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(job.result(), 3);
    // The file is read as soon as the result has changed, so the job may only report 3 once the
    // MP3 is complete.
    EXPECT_TRUE(Mp3FrameReader::readFile(path(QStringLiteral("job/p2.mp3"))).valid);

    VoiceGenerate empty;
    empty.setStringToSpeech(QStringLiteral("  "));
    empty.setSaveToFile(path(QStringLiteral("empty.mp3")));
    empty.speakToFile();
    // Blank text is turned down within the call itself, which is why the result is read without
    // waiting.
    EXPECT_EQ(empty.result(), 128);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("empty.mp3"))));
}

TEST_F(NarrationSpeechTest, FailuresLeaveNoStaleMp3AndNameThePage)
{
    // An earlier MP3 at the path is gone after a failed encoding.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("old.mp3")), "earlier narration"));
    QString error;
    // Without samples there is nothing to encode, and the call fails.
    EXPECT_FALSE(Mp3Encoder::encode({}, 22050, path(QStringLiteral("old.mp3")), &error));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old.mp3"))));

    // A target below a file cannot be written.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("plain")), "x"));
    // One second of silence is valid input, so only the path can be the cause of this failure.
    EXPECT_FALSE(Mp3Encoder::encode(QVector<qint16>(22050, 0), 22050, path(QStringLiteral("plain/p.mp3")), &error));
    EXPECT_FALSE(error.isEmpty());

    GenerateAssistant narration;
    narration.setWorkSpaceFolder(place);
    narration.setTotalPage(4);
    narration.resetResourceList();
    ASSERT_TRUE(narration.speakSpread(1, QStringLiteral("Pages two and three."), voice, &error)) << error.toStdString();
    const QString earlier = narration.resourceList().at(1).mp3File();
    ASSERT_TRUE(QFile::exists(earlier));
    // The object is put together by hand with a name that no installed voice has, which makes the
    // speech fail later on.
    const VoiceAttributes missing = VoiceAttributes::withDefaults(QStringLiteral("no-such-voice"), QStringLiteral("None"), 0, 1, QString());
    EXPECT_FALSE(narration.speakSpread(1, QStringLiteral("Again."), missing, &error));
    // Index 1 of a book with 4 pages is the spread 2_3, and its id is put in front of the message.
    EXPECT_TRUE(error.startsWith(QStringLiteral("P2_3: "))) << error.toStdString();
    // The earlier recording no longer matches the new text, so both the file and the reference to
    // it are gone, while the text is kept despite the failed speech.
    EXPECT_FALSE(QFile::exists(earlier));
    EXPECT_TRUE(narration.resourceList().at(1).mp3File().isEmpty());
    EXPECT_EQ(TestFiles::read(narration.resourceList().at(1).lrcFile()), "Again.");
}
