/*
 * Fits the evaluation's weights, and a separate win/draw/loss curve, to game results by gradient
 * descent. tuneWeights splits the set, settles the sigmoid's scale, then repeats Adam steps over
 * the whole training part, keeping the weights that did best on the held-out part, or the last
 * ones when that is empty. Weights come in rows of {middlegame, endgame}; gradients and Adam's
 * moments lie in flat vectors indexed 2 * weight + stage. fitWinDrawLoss runs its own
 * four-parameter loop with the same Adam constants.
 */
#include "tune/Tuner.h"

#include "eval/Evaluate.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// The search score passes through the same scale as the evaluation, which makes the two
// comparable. With searchWeight 0.25, a won game with score 0 gives 0.75 * 1 + 0.25 * 0.5 = 0.875.
double target(const TuningPosition& p, double scale, double searchWeight) {
    if (searchWeight == 0.0) return p.result;
    return (1.0 - searchWeight) * p.result + searchWeight * sigmoid(scale * p.searchScore);
}

constexpr double ADAM_BETA1 = 0.9;
constexpr double ADAM_BETA2 = 0.999;
constexpr double ADAM_EPSILON = 1e-8;
constexpr std::uint32_t SPLIT_BLOCK = 256;
constexpr double MATERIAL_FULL = 78.0;  // both sides' pieces at the start, pawn 1 .. queen 9

}  // namespace

void splitPositions(const TuningSet& set, double validationShare, unsigned seed, std::vector<std::uint32_t>& train,
                    std::vector<std::uint32_t>& validation) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    train.clear();
    validation.clear();
    const std::uint32_t n = std::uint32_t(set.positions.size());
    for (std::uint32_t start = 0; start < n; start += SPLIT_BLOCK) {
        // One draw decides a whole block, so near-identical neighbours seldom end up on both
        // sides: 600 positions take three draws, for 0-255, 256-511 and 512-599. A share of 0
        // leaves validation empty.
        std::vector<std::uint32_t>& side = draw(rng) < validationShare ? validation : train;
        for (std::uint32_t i = start; i < n && i < start + SPLIT_BLOCK; i++) side.push_back(i);
    }
}

double meanSquaredError(const TuningSet& set, const std::vector<std::uint32_t>& positions, const double (*w)[2],
                        double scale, double searchWeight) {
    if (positions.empty()) return 0.0;
    double sum = 0.0;
    for (std::uint32_t i : positions) {
        const TuningPosition& p = set.positions[i];
        const double d = sigmoid(scale * modelEvaluation(set, p, w)) - target(p, scale, searchWeight);
        sum += d * d;
    }
    return sum / double(positions.size());
}

double fitSigmoidScale(const TuningSet& set, const std::vector<std::uint32_t>& positions, const double (*w)[2],
                       double searchWeight) {
    // Golden-section search; the loss is unimodal in the scale.
    double lo = 0.0001, hi = 0.05;
    // Since g * g = 1 - g, one inner point of the old bracket is also an inner point of the new
    // one, and each round needs only one new loss. At first a is 0.01916 and b 0.03094; if a is
    // better, hi becomes 0.03094, b 0.01916 and only a = 0.01188 is evaluated.
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    double fa = meanSquaredError(set, positions, w, a, searchWeight);
    double fb = meanSquaredError(set, positions, w, b, searchWeight);
    for (int i = 0; i < 40; i++) {
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - g * (hi - lo);
            fa = meanSquaredError(set, positions, w, a, searchWeight);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + g * (hi - lo);
            fb = meanSquaredError(set, positions, w, b, searchWeight);
        }
    }
    // Forty rounds narrow the bracket to about 2e-10. Without positions both losses are 0, ties
    // raise lo, and the result ends near 0.05.
    return (lo + hi) / 2.0;
}

bool weightIsFree(int weight, int stage) {
    const int type = weight - W_MATERIAL;
    // Both halves of these slots stay fixed, so this comes before the endgame test. The bound on
    // weight keeps the type comparison to the material slots.
    if (weight < W_BISHOP_PAIR && (type == EMPTY || type >= KING)) return false;
    if (stage == EG) {
        for (int g = 0; g < weightGroupCount; g++) {
            const WeightGroup& group = weightGroups[g];
            if (weight >= group.first && weight < group.first + group.count) return !group.middlegameOnly;
        }
    }
    return true;
}

TunerReport tuneWeights(const TuningSet& set, double (*w)[2], const TunerOptions& options, std::FILE* log) {
    std::vector<std::uint32_t> train, validation;
    splitPositions(set, options.validationShare, options.seed, train, validation);
    TunerReport report;
    // Fitted on the training part alone, then held constant, so that losses of different epochs
    // stay comparable.
    report.scale = options.fixedScale > 0 ? options.fixedScale : fitSigmoidScale(set, train, w, options.searchWeight);
    report.trainBefore = meanSquaredError(set, train, w, report.scale, options.searchWeight);
    report.validationBefore = meanSquaredError(set, validation, w, report.scale, options.searchWeight);
    if (log)
        std::fprintf(log, "%zu training and %zu validation positions, K %.6f, loss %.6f, validation %.6f\n",
                     train.size(), validation.size(), report.scale, report.trainBefore, report.validationBefore);

    // Without names every weight starts chosen. If names are given but none fits a group, nothing
    // is chosen and the weights end as they began.
    std::vector<bool> chosen(WEIGHT_COUNT, options.groups.empty());
    for (int g = 0; g < weightGroupCount; g++)
        for (const std::string& name : options.groups)
            if (std::string(weightGroups[g].name).rfind(name, 0) == 0)
                for (int i = 0; i < weightGroups[g].count; i++) chosen[weightGroups[g].first + i] = true;

    std::vector<double> gradient(WEIGHT_COUNT * 2), m(WEIGHT_COUNT * 2, 0.0), v(WEIGHT_COUNT * 2, 0.0);
    const double k = report.scale;
    // The weights of the epoch with the lowest held-out loss are the result,
    // so that a long run cannot end overfitted.
    std::vector<double> best(w[0], w[0] + WEIGHT_COUNT * 2);
    double bestValidation = report.validationBefore;
    for (int epoch = 1; epoch <= options.epochs; epoch++) {
        std::fill(gradient.begin(), gradient.end(), 0.0);
        double loss = 0.0;
        for (std::uint32_t i : train) {
            const TuningPosition& p = set.positions[i];
            const double s = sigmoid(k * modelEvaluation(set, p, w));
            const double d = s - target(p, k, options.searchWeight);
            loss += d * d;
            // d(loss)/d(evaluation), then through the blend and the scale of the ending.
            const double common = 2.0 * d * s * (1.0 - s) * k * p.scale / FULL_SCALE / maxGamePhase;
            // Each half learns by its share of the blend: at phase maxGamePhase the endgame
            // weights get nothing from this position.
            const double gMid = common * p.phase, gEnd = common * (maxGamePhase - p.phase);
            for (std::uint32_t j = p.first; j < p.first + p.count; j++) {
                const TuningEntry& e = set.entries[j];
                gradient[2 * e.weight + MG] += gMid * e.uses;
                gradient[2 * e.weight + EG] += gEnd * e.uses;
            }
        }
        const double n = train.empty() ? 1.0 : double(train.size());
        // The moments start at 0 and are too small at first. In epoch 1, m is 0.1 * g and c1 is
        // 0.1, v is 0.001 * g * g and c2 is 0.001, so the step is about options.rate whatever the
        // gradient's size.
        const double c1 = 1.0 - std::pow(ADAM_BETA1, epoch), c2 = 1.0 - std::pow(ADAM_BETA2, epoch);
        for (int x = 0; x < WEIGHT_COUNT; x++) {
            for (int stage : {MG, EG}) {
                if (!chosen[x] || !weightIsFree(x, stage)) continue;
                const int at = 2 * x + stage;
                const double g = gradient[at] / n;
                m[at] = ADAM_BETA1 * m[at] + (1.0 - ADAM_BETA1) * g;
                v[at] = ADAM_BETA2 * v[at] + (1.0 - ADAM_BETA2) * g * g;
                w[x][stage] -= options.rate * (m[at] / c1) / (std::sqrt(v[at] / c2) + ADAM_EPSILON);
            }
        }
        const double held = meanSquaredError(set, validation, w, k, options.searchWeight);
        // Without held-out positions held is 0 and never lower than before, so each epoch is
        // accepted outright.
        if (validation.empty() || held < bestValidation) {
            bestValidation = held;
            std::copy(w[0], w[0] + WEIGHT_COUNT * 2, best.begin());
        }
        if (log && (epoch % 10 == 0 || epoch == options.epochs))
            std::fprintf(log, "epoch %d loss %.6f validation %.6f\n", epoch, loss / n, held);
    }
    // w still holds the last epoch's weights; restoring the best first makes the final losses
    // describe what the caller gets.
    std::copy(best.begin(), best.end(), w[0]);
    report.trainAfter = meanSquaredError(set, train, w, k, options.searchWeight);
    report.validationAfter = meanSquaredError(set, validation, w, k, options.searchWeight);
    return report;
}

std::string weightSource(const EvalWeights& w) {
    std::string out =
        "// Generated by vardek-tune from the weights it fitted; a tuning run\n"
        "// rewrites this file. Pairs are {middlegame, endgame}, in the order of the\n"
        "// weight groups in eval/EvalWeights.cpp.\n"
        "#include \"eval/EvalWeights.h\"\n"
        "\n"
        "const EvalWeights defaultEvalWeights = {{\n";
    // The initializer is filled by position, so the groups must cover the weights in index order
    // without gaps, or values land on other weights. perLine must be at least 1 for the row loop
    // to advance.
    for (int g = 0; g < weightGroupCount; g++) {
        const WeightGroup& group = weightGroups[g];
        out += "    // ";
        out += group.name;
        out += '\n';
        for (int i = 0; i < group.count; i += group.perLine) {
            out += "   ";
            for (int j = i; j < group.count && j < i + group.perLine; j++) {
                const i32* pair = w[group.first + j];
                out += " {" + std::to_string(pair[MG]) + ", " + std::to_string(pair[EG]) + "},";
            }
            out += '\n';
        }
    }
    out += "}};\n";
    return out;
}

WdlFit fitWinDrawLoss(const TuningSet& set, const std::vector<std::uint32_t>& positions, int epochs) {
    // a0, a1, b0, b1; b is held at 1 or more where it is used.
    double q[4] = {150.0, 100.0, 150.0, 0.0};
    double m[4] = {}, v[4] = {};
    const double rate = 2.0;
    WdlFit fit{};
    for (int epoch = 1; epoch <= epochs; epoch++) {
        double g[4] = {};
        double loss = 0.0;
        for (std::uint32_t i : positions) {
            const TuningPosition& p = set.positions[i];
            const double x = p.material / MATERIAL_FULL;
            // a is the score at which a win has probability one half, b the width of the curve. At
            // full material the starting values give a = 250 and b = 150.
            const double a = q[0] + q[1] * x, b = std::fmax(q[2] + q[3] * x, 1.0);
            const double s = p.searchScore;
            const double win = sigmoid((s - a) / b), loss_ = sigmoid((-s - a) / b);
            // With a at or below 0, win and loss can sum to 1 or more: a = -10, b = 10 and score 0
            // give 0.73 each. The floor keeps the logarithm and the divisions by draw finite.
            const double draw = std::fmax(1.0 - win - loss_, 1e-9);
            // Cross-entropy of the game's outcome; its derivatives by a and b.
            double da = 0, db = 0;
            if (p.result > 0.75f) {
                loss -= std::log(std::fmax(win, 1e-9));
                da = (1.0 - win) / b;
                db = (1.0 - win) * (s - a) / (b * b);
            } else if (p.result < 0.25f) {
                loss -= std::log(std::fmax(loss_, 1e-9));
                da = (1.0 - loss_) / b;
                db = (1.0 - loss_) * (-s - a) / (b * b);
            } else {
                loss -= std::log(draw);
                const double dw = win * (1.0 - win), dl = loss_ * (1.0 - loss_);
                da = -(dw + dl) / b / draw;
                db = -(dw * (s - a) + dl * (-s - a)) / (b * b) / draw;
            }
            g[0] += da;
            g[1] += da * x;
            g[2] += db;
            g[3] += db * x;
        }
        const double n = positions.empty() ? 1.0 : double(positions.size());
        const double c1 = 1.0 - std::pow(ADAM_BETA1, epoch), c2 = 1.0 - std::pow(ADAM_BETA2, epoch);
        for (int j = 0; j < 4; j++) {
            const double gj = g[j] / n;
            m[j] = ADAM_BETA1 * m[j] + (1.0 - ADAM_BETA1) * gj;
            v[j] = ADAM_BETA2 * v[j] + (1.0 - ADAM_BETA2) * gj * gj;
            q[j] -= rate * (m[j] / c1) / (std::sqrt(v[j] / c2) + ADAM_EPSILON);
        }
        // Measured before this epoch's step, so the reported loss belongs to the parameters one
        // step earlier than those returned.
        fit.logLoss = loss / n;
    }
    // The raw coefficients are returned, without the floor on b; whoever evaluates the curve has
    // to apply it.
    fit.a0 = q[0];
    fit.a1 = q[1];
    fit.b0 = q[2];
    fit.b1 = q[3];
    return fit;
}
