// The posts shipped with the program, so that the Hub, the Market rail and
// the Manager side card are filled before any server content arrives.
import type { HubPost, NoteBlock, PlacementSlot, Tone, Visual } from '../model/hubPost';
import { typeFromKicker } from '../model/hubConstants';
import { notionHtmlParser } from '../notion/notionHtmlParser';
import filmLookPage from './film-look-creator.html?raw';

export const DEMO_NOTION_BASE = '/notion-html/film-look-creator';

type Sample = [id: string, kicker: string, title: string, body: string, date: string, readTime: string, tone: Tone, visual: Visual, cover: string, crop: [number, number, number]];

const SAMPLES: Sample[] = [
  ['resolve-toolkit', 'Featured note', 'Film Look Creator: a repeatable film workflow', 'From scene reference to a deliverable LUT, split into steps you can check one at a time.', '2026-11-28', '8 min read', 'gold', 'cinema', 'cinema-tibet-horse.jpg', [50, 40, 1]],
  ['creator-workflow-pack', 'Workflow', 'The creator workflow pack', 'Node trees, LUTs and stills that cover a short commercial from log to delivery.', '2026-11-24', '5 min read', 'teal', 'nodes', 'cinema-blue-ski.jpg', [50, 45, 1]],
  ['getting-started', 'Tutorial', 'Getting started with the plugin manager', 'Install your first DCTL, find it in Resolve and keep it up to date.', '2026-11-20', '4 min read', 'blue', 'resolve', 'tool-cst709.jpg', [50, 50, 1]],
  ['version-notes', 'Release', 'Version 0.2.8 notes', 'Faster installs, safer updates with rollback and a new Manager tree.', '2026-11-18', '3 min read', 'green', 'timeline', 'tool-drt709.jpg', [50, 45, 1]],
  ['color-workflow-notes', 'Guide', 'Colour-managed timelines, briefly', 'Which working space to pick, where the output transform goes and why.', '2026-11-15', '6 min read', 'rose', 'curves', 'film-500-days-of-summer.jpg', [45, 40, 1.05]],
  ['catalog-highlights', 'Curation', 'Catalogue highlights', 'Five tools our colourists reached for most this month.', '2026-11-12', '3 min read', 'ivory', 'luts', 'hub-dream-collage.jpg', [50, 45, 1]],
  ['license-cleanup', 'News', 'Cleaning up old licences', 'How the manager tells a stale licence from an active one.', '2026-11-10', '2 min read', 'blue', 'licenses', 'tool-cst-slog-lut.jpg', [50, 45, 1]],
  ['resolve-folder-map', 'Reference', 'Where Resolve keeps its add-ons', 'LUT, DCTL and PowerGrade folders on each system, and which ones we manage.', '2026-11-08', '4 min read', 'teal', 'folders', 'cinema-street-two.jpg', [50, 50, 1]],
  ['weekly-curation', 'Weekly', 'Weekly curation: soft contrast', 'Looks that keep skin gentle while the blacks stay deep.', '2026-11-06', '3 min read', 'gold', 'cinema', 'hub-anora-poster.jpg', [50, 35, 1]],
  ['grade-room-setup', 'Guide', 'Setting up a small grading room', 'Light, monitor calibration and the one thing people forget: the wall colour.', '2026-11-03', '7 min read', 'ivory', 'resolve', 'fitness-gym-wide.jpg', [50, 50, 1]],
  ['look-dev-queue', 'Look dev', 'In the look-dev queue', 'Three looks in testing, and what we learned from the first grade.', '2026-10-30', '4 min read', 'rose', 'curves', 'cinema-budapest-boxes.webp', [50, 45, 1]],
  ['plugin-health-radar', 'Community', 'Plugin health radar', 'Which plugins need an update for the latest Resolve release.', '2026-10-27', '3 min read', 'green', 'nodes', 'poster-deer.jpg', [50, 40, 1]],
  ['patch-rhythm-notes', 'Editor pick', 'Patch rhythm: when to update', 'A calm schedule for updating plugins mid-project without surprises.', '2026-10-24', '5 min read', 'teal', 'timeline', 'film-leon-the-professional.jpg', [55, 40, 1]],
  ['color-science-update', 'Editor pick', 'Colour science update', 'Notes on the new output transforms and how they treat saturated highlights.', '2026-10-20', '6 min read', 'blue', 'luts', 'cinema-balloons-square.jpg', [50, 50, 1]],
];

const SLOTS: Record<number, [PlacementSlot, string?]> = {
  0: ['hub feature', 'cover'],
  1: ['hub editor pick'],
  12: ['hub editor pick'],
  13: ['hub editor pick'],
  2: ['hub card 1'],
  3: ['hub card 2'],
  4: ['hub card 3'],
  5: ['hub card 4'],
  6: ['market side 1'],
  7: ['market side 2'],
  10: ['market side 3'],
  11: ['installed side'],
};

const IN_OVERVIEW = new Set([1, 2, 3, 4, 5, 8, 9, 12, 13]);

const ENGLISH_BODY: NoteBlock[] = [
  { type: 'heading', level: 2, text: 'A film look you can repeat' },
  {
    type: 'callout',
    tone: 'blue',
    icon: '💡',
    text: 'Do the primary correction in one wide-gamut working space first; the look always sits before the output transform.',
  },
  {
    type: 'paragraph',
    text: 'This note collects the film workflow we use on commercials and documentaries. It does not depend on one emulation plugin: it splits "film" into parts you can check on their own — colour space, contrast curve, grain, halation and colour density.',
  },
  {
    type: 'paragraph',
    text: 'Each step below is one node or one small group of nodes, so a look can be reused across a timeline and swapped between projects by changing only the input transform.',
  },
  {
    type: 'list',
    ordered: true,
    items: [
      'Confirm the camera colour space and gamma of the footage.',
      'Turn on colour management with a wide-gamut intermediate timeline.',
      'Load a reference frame and open the waveform and vectorscope.',
      'Build the correction nodes: input transform, exposure and balance, local fixes.',
      'Add a gentle S-curve with a highlight roll-off for film contrast.',
      'Lower the brightness of saturated colours with colour density.',
      'Add grain and halation last, sized for the delivery resolution.',
      'Export the look without grain and halation as a LUT and check it on a second monitor.',
    ],
  },
];

function buildDemoPosts(): HubPost[] {
  const filmLook = notionHtmlParser(filmLookPage, DEMO_NOTION_BASE);
  return SAMPLES.map(([id, kicker, title, body, date, readTime, tone, visual, cover, [x, y, zoom]], i) => {
    const slot = SLOTS[i];
    const post: HubPost = {
      id,
      kicker,
      title,
      body,
      readTime,
      tone,
      visual,
      imageSrc: `/hub-samples/${cover}`,
      crop: { x, y, zoom },
      status: 'published',
      type: typeFromKicker(kicker),
      contentSource: 'notion-url',
      publishDate: date,
      updatedAt: i < 5 ? 'Today' : `${i + 1} days ago`,
      placements: slot ? { [slot[0]]: slot[1] ? { active: true, style: slot[1] } : { active: true } } : {},
      mediaType: 'image',
      showInOverview: IN_OVERVIEW.has(i),
    };
    if (i === 0) {
      post.blocks = filmLook;
      post.blocksEn = ENGLISH_BODY;
      post.contentSource = 'local';
      post.notionUrlEn = 'https://www.notion.so/kivotek/Film-Look-Creator-workflow';
    }
    return post;
  });
}

let demo: HubPost[] | null = null;

/** The built-in posts; the sample page is converted once, on first use. */
export function hubDemoContent(): HubPost[] {
  demo ??= buildDemoPosts();
  return demo.map((p) => ({ ...p }));
}
