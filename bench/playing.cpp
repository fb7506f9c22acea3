// The cost of a frame in the classic game at its busiest.
#include "figures.h"
#include "stage.h"

namespace tilegrove::bench {
namespace {

constexpr Duration kFrameTime = 16ms;
constexpr GridPosition kMiddle{4, 4};

// All but one cell of each row, column and box, the middle one among them, so that nothing clears.
void FillNearly(GameDriver& game) {
  game.Fill([](GridPosition cell) { return cell.column != cell.row % 3 * 3 + cell.row / 3; });
}

// Circles over the board, entering new cells all the time.
std::vector<TimedFrame> DragOverNearlyFullBoard(int frames) {
  constexpr float kRadius = 2.5F * kPixelsPerUnit;
  constexpr float kDegreesPerFrame = 7;
  const TemporaryDirectory store;
  Stage stage;
  GameDriver game(stage.Showing(SavingIn(store.path())));
  game.Start(Mode::Classic);
  FillNearly(game);
  game.Hold(*game.Deal({kSquare, kFiveAcross, kThreeAcross})[1], {kMiddle.row, 2});
  const Vec2 centre =
      WorldToScreen(game.CellAt(kMiddle).object().World().position) + Vec2{0, Draggable::kRaise};
  stage.TakeFrames();
  for (int frame = 0; frame < frames; ++frame) {
    const Vec2 finger =
        centre + Rotated({kRadius, 0}, kDegreesPerFrame * static_cast<float>(frame));
    game.Frame(kFrameTime, {{Touch::Phase::Move, finger}});
  }
  return stage.TakeFrames();
}

// Each drop clears a row, a column and a box. Only the frames that matter are drawn, to save time.
std::vector<TimedFrame> ClearLines(int drops) {
  const TemporaryDirectory store;
  Stage stage;
  GameDriver game(SavingIn(store.path()));
  game.Start(Mode::Classic);
  std::vector<TimedFrame> frames;
  for (int drop = 0; drop < drops; ++drop) {
    FillNearly(game);
    game.Hold(*game.Deal({kSingleTile, kSingleTile, kSingleTile})[0], kMiddle);
    stage.Show(game.runtime());
    stage.TakeFrames();
    game.LetGo();
    stage.Show(game.runtime());
    frames.push_back(stage.TakeFrames().at(0));
    if (game.CellAt({kMiddle.row, 0}).IsOccupied()) throw std::logic_error("no line was cleared");
    game.Tap("classic bar/restart");
    game.Settle();
  }
  return frames;
}

Times Each(const std::vector<TimedFrame>& frames, double TimedFrame::*time) {
  Times times(frames.size());
  std::ranges::transform(frames, times.begin(), time);
  return times;
}

}  // namespace

Row DraggingFrame() {
  // The two take turns, so that a change in the machine's mood reaches both.
  constexpr int kTurns = 5;
  constexpr int kFramesInTurn = 120;
  Times game;
  Times bare;
  std::vector<Quads> quads(kFramesInTurn);
  for (int turn = 0; turn < kTurns; ++turn) {
    const std::vector<TimedFrame> frames = DragOverNearlyFullBoard(kFramesInTurn);
    std::ranges::transform(frames, quads.begin(), &TimedFrame::quads);
    if (std::ranges::any_of(quads, &Quads::empty)) throw std::logic_error("the shape stood still");
    game.push_back(Median(Each(frames, &TimedFrame::whole)));
    bare.push_back(Median(BareProgram(quads).Run().frames));
  }
  return BesideBare(
      Text("a frame while dragging over a nearly full board (", quads[0].size(), " quads), median"),
      Median(game), Median(bare));
}

Row GameLogic() {
  constexpr double kLongest = 0.4;
  const auto percentile = [](const std::vector<TimedFrame>& frames) {
    return Percentile(Each(frames, &TimedFrame::logic), 99);
  };
  const double dragging = percentile(DragOverNearlyFullBoard(1000));
  const double clearing = percentile(ClearLines(500));
  return {.figure = "game logic in such a frame, and in one that clears lines, 99th percentile",
          .game = Text(Fixed{dragging, 2}, " ms and ", Fixed{clearing, 2}, " ms"),
          .target = Text(kLongest, " ms"),
          .met = std::max(dragging, clearing) <= kLongest};
}

}  // namespace tilegrove::bench
